// Mover collisions, and the shooter's shot operations.

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>

#include "CObjectBullet.h"
#include "CObjectEnemy.h"
#include "CPlayerBase.h"
#include "CSceneBase.h"
#include "CShooterBase.h"
#include "CosTable.h"
#include "HitGrid.h"
#include "support/ObjectsFixture.h"
#include "support/GameHarness.h"
#include "support/Helper.h"

namespace {

template <class Base>
struct Struck : Base {
    struct Hit { int type; CGameObject* by; int part; };
    std::vector<Hit> hits;
    int parts = 1;
    void OnHit(int type, CGameObject* by, int part) override { hits.push_back({type, by, part}); }
    int GetHitRectNum() override { return parts; }
};
using Enemy = Struck<CObjectEnemy>;
using Player = Struck<CPlayerBase>;
using Bullet = Struck<CObjectBullet>;

class Collision : public ObjectsTest {
protected:
    // An active enemy-side enemy of 32 x 32 at (x, y).
    Enemy* NewEnemy(int x, int y) {
        auto* e = new Enemy;
        e->m_lpApp = app.get();
        e->m_nObjectType = 15;
        e->SetSide(1);
        e->m_nWidth = e->m_nHeight = 32;
        e->SetPos(x, y);
        e->m_nState = eState_Active;
        e->m_bMove = 0;
        return e;
    }
    // A started, resting 8 x 8 bullet with one step.
    CMoverBase* NewShot(int x, int y, int side, bool pierce, int kind = 1, int duration = 0) {
        auto* b = Make<CMoverBase>(2);
        b->SetSide(side);
        b->m_nWidth = b->m_nHeight = 8;
        b->SetPos(x, y);
        b->AddMoveStep(NewMoveStep(0, kind, 1, 0, 0, 0, pierce, 0, 255, duration, 0, 0));
        b->m_nState = eState_Start;
        return b;
    }
    // An enemy-side 8 x 8 bullet that records its hits, resting at (x, y)
    // without testing anything itself.
    Bullet* Resting(Bullet* b, int x, int y) {
        b->m_lpApp = app.get();
        b->m_nObjectType = 2;
        b->SetSide(1);
        b->m_nWidth = b->m_nHeight = 8;
        b->SetPos(x, y);
        b->AddMoveStep(NewMoveStep(0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0));
        b->m_nState = eState_Active;
        b->m_bCollide = 0;
        return b;
    }
    Player* NewPlayer(int x, int y) {
        auto* p = new Player;
        p->m_lpApp = app.get();
        p->m_nObjectType = 0;
        p->m_nWidth = p->m_nHeight = 16;
        p->SetPos(x, y);
        p->m_nState = eState_Sleep;
        app->m_lpPlayer = p;
        return p;
    }
};

TEST_F(Collision, NonPiercingShotHitsEveryEnemyItTouchesThenGoes) {
    Enemy* a = NewEnemy(100, 100);
    Enemy* b = NewEnemy(110, 110);
    Enemy* far = NewEnemy(300, 300);
    CMoverBase* shot = NewShot(120, 120, 0, false);
    MoveFrame();
    ASSERT_EQ(a->hits.size(), 1u);
    EXPECT_EQ(b->hits.size(), 1u);
    EXPECT_TRUE(far->hits.empty());
    EXPECT_EQ(a->hits[0].type, 2);
    EXPECT_EQ(a->hits[0].by, shot);
    EXPECT_EQ(shot->m_nState, eState_Destroy);
}

TEST_F(Collision, PlayerSideHitsOnlyActiveEnemySideEnemies) {
    Enemy* sleeping = NewEnemy(100, 100);
    sleeping->m_nState = eState_Sleep;
    Enemy* friendly = NewEnemy(100, 100);
    friendly->SetSide(0);
    Enemy* untouchable = NewEnemy(100, 100);
    untouchable->m_bHitEnable = 0;
    CMoverBase* shot = NewShot(110, 110, 0, false);
    MoveFrame();
    EXPECT_TRUE(sleeping->hits.empty());
    EXPECT_TRUE(friendly->hits.empty());
    EXPECT_TRUE(untouchable->hits.empty());
    EXPECT_EQ(shot->m_nState, eState_Active);
}

TEST_F(Collision, PiercingShotRestingOnAnEnemyHitsItEveryEighthTest) {
    Enemy* e = NewEnemy(100, 100);
    NewShot(110, 110, 0, true);
    std::vector<int> hitFrames;
    for (int f = 1; f <= 24; ++f) {
        size_t before = e->hits.size();
        MoveFrame();
        if (e->hits.size() > before) hitFrames.push_back(f);
    }
    EXPECT_EQ(hitFrames, (std::vector<int>{1, 8, 16, 24}));
}

TEST_F(Collision, PiercingShotStrikesEveryRectangleOfAnEnemy) {
    Enemy* e = NewEnemy(100, 100);
    e->parts = 3;  // three copies of the frame rectangle
    NewShot(110, 110, 0, true);
    MoveFrame();
    ASSERT_EQ(e->hits.size(), 3u);
    EXPECT_EQ(e->hits[2].part, 2);
}

TEST_F(Collision, PiercingHomingShotSpendsItsHomingOnItsTarget) {
    Enemy* e = NewEnemy(100, 100);
    e->parts = 3;
    CMoverBase* shot = NewShot(110, 110, 0, true, 7);
    shot->m_nTargetId = e->m_nID;
    shot->m_bFixedTarget = 1;  // keep the steering out of the way
    shot->m_nFixedX = 114;
    shot->m_nFixedY = 114;
    MoveFrame();
    EXPECT_EQ(e->hits.size(), 1u);  // one rectangle only for kind 7
    EXPECT_EQ(shot->m_nHomingCount, 0);
    EXPECT_EQ(shot->m_nTargetId, 0);
    EXPECT_EQ(shot->m_nState, eState_Active);

    // Striking another enemy costs 64 once more while any homing is left.
    Enemy* other = NewEnemy(400, 100);
    CMoverBase* second = NewShot(410, 110, 0, true, 7);
    second->m_nHomingCount = 100;
    second->m_nTargetId = e->m_nID;
    second->m_bFixedTarget = 1;
    second->m_nFixedX = 414;
    second->m_nFixedY = 114;
    MoveFrame();
    EXPECT_EQ(other->hits.size(), 1u);
    EXPECT_EQ(second->m_nHomingCount, 100 - 1 - 64);
    EXPECT_EQ(second->m_nTargetId, e->m_nID);
}

TEST_F(Collision, ShotWithEndlessStepSurvivesAHitAndMovesOn) {
    Enemy* e = NewEnemy(100, 100);
    CMoverBase* shot = NewShot(110, 110, 0, false, 1, -1);
    shot->AddMoveStep(NewMoveStep(0, 1, 1, 0, 0, 0, 0, 0, 255, 0, 0, 0));
    MoveFrame();
    EXPECT_EQ(e->hits.size(), 1u);
    EXPECT_EQ(shot->m_nState, eState_Active);
    EXPECT_EQ(shot->m_nStepTime, 1);
    MoveFrame();
    EXPECT_EQ(shot->m_nStepNow, 1);
    EXPECT_EQ(shot->m_nState, eState_Destroy);  // the second step ends on a hit
}

TEST_F(Collision, PlayerShotsAlsoStrikeBullets) {
    Bullet* b = Resting(new Bullet, 100, 100);
    CMoverBase* shot = NewShot(104, 104, 0, false);
    MoveFrame();
    ASSERT_EQ(b->hits.size(), 1u);
    EXPECT_EQ(b->hits[0].by, shot);
    EXPECT_EQ(shot->m_nState, eState_Active);  // only enemies end a shot
}

TEST_F(Collision, EnemyShotsTestOnlyThePlayer) {
    Player* p = NewPlayer(200, 200);
    Enemy* bystander = NewEnemy(200, 200);
    CMoverBase* plain = NewShot(204, 204, 1, false);
    CMoverBase* piercing = NewShot(204, 204, 1, true);
    CMoverBase* miss = NewShot(300, 300, 1, false);
    MoveFrame();
    EXPECT_EQ(p->hits.size(), 2u);  // the player may ignore them: the plain one still goes
    EXPECT_TRUE(bystander->hits.empty());
    EXPECT_EQ(plain->m_nState, eState_Destroy);
    EXPECT_EQ(piercing->m_nState, eState_Active);
    EXPECT_EQ(miss->m_nState, eState_Active);
    app->m_lpPlayer = nullptr;
    MoveFrame();  // no player: nothing is tested
    EXPECT_EQ(p->hits.size(), 2u);
}

TEST_F(Collision, OwnHitRectangle) {
    CMoverBase* shot = NewShot(100, 100, 0, false);
    shot->m_rcHit = KitRect{2, 3, 6, 7};
    shot->m_bHitRect = 1;
    KitRect rc;
    shot->GetHitRect(&rc, 5);
    EXPECT_EQ(rc.left, 102);
    EXPECT_EQ(rc.bottom, 107);
    shot->m_bHitRect = 0;
    shot->GetHitRect(&rc, 0);
    EXPECT_EQ(rc.right, 108);
}

// --- the movers' walk against the plain walk ------------------------------------

// Runs a check once with each walk, so that both must give its answer.
void WithEachWalk(const std::function<void(const char*)>& check) {
    for (bool movers : {true, false}) {
        CMoverBase::SetMoverWalk(movers);
        check(movers ? "movers' walk" : "whole-set walk");
    }
    CMoverBase::SetMoverWalk(true);
}

TEST_F(Collision, BothWalksStrikeWhatTheRectanglesSay) {
    // Factory-made enemies and bullets: the classes whose test the movers'
    // walk takes inline. The shot is 8 x 8 at (100, 100) and cancels bullets.
    struct Case {
        const char* name;
        int x, y;             // the target's position
        bool ownRect;         // the target uses its own rectangle, 20..28 in x and y
        bool hittable;
        bool struck;
    } cases[] = {
        {"overlap", 104, 104, false, true, true},
        {"edge to edge", 108, 100, false, true, false},
        {"corner only", 108, 108, false, true, false},
        {"unhittable", 104, 104, false, false, false},
        {"own rectangle onto the shot", 80, 80, true, true, true},
        {"own rectangle away from it", 100, 100, true, true, false},
    };
    WithEachWalk([&](const char* walk) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(walk) + ": " + c.name);
            auto* enemy = Make<CEnemyBase>(15);
            enemy->m_nWidth = enemy->m_nHeight = 8;
            auto* bullet = Make<CMoverBase>(2);
            bullet->m_nWidth = bullet->m_nHeight = 8;
            bullet->AddMoveStep(NewMoveStep(0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0));
            bullet->m_bCollide = 0;
            for (CMoverBase* t : {static_cast<CMoverBase*>(enemy), bullet}) {
                t->SetSide(1);
                t->SetPos(c.x, c.y);
                t->m_bHitEnable = c.hittable;
                t->m_bHitRect = c.ownRect;
                t->m_rcHit = KitRect{20, 20, 28, 28};
                t->m_nState = eState_Active;
            }
            enemy->m_bMove = 0;
            enemy->m_nLife = 10;
            // A piercing shot, so that one striking the enemy goes on to the bullet.
            CMoverBase* shot = NewShot(100, 100, 0, true);
            shot->m_bCancel = 1;
            shot->m_nStrength = bullet->m_nStrength + 1;
            MoveFrame();
            EXPECT_EQ(enemy->m_nLife, c.struck ? 9 : 10);
            EXPECT_EQ(bullet->m_nState, c.struck ? eState_Destroy : eState_Active);
            for (CGameObject* o : {static_cast<CGameObject*>(enemy), static_cast<CGameObject*>(bullet),
                                   static_cast<CGameObject*>(shot)})
                o->m_nState = eState_Destroy;
            MoveFrame();
            MoveFrame();
        }
    });
}

// An enemy whose first hit makes two struck-recording bullets over the shot.
struct Spawner : CObjectEnemy {
    std::function<void()> onFirstHit;
    void OnHit(int, CGameObject*, int) override {
        if (onFirstHit) std::exchange(onFirstHit, nullptr)();
    }
};

TEST_F(Collision, AMoverMadeDuringAHitIsTestedByThatWalkOnlyAboveTheStruckObject) {
    // The enemy and the two bullets its hit makes are placed in one block,
    // in this order, so that one bullet lies below the enemy and one above.
    struct Block {
        alignas(64) unsigned char low[sizeof(Bullet)];
        alignas(64) unsigned char enemy[sizeof(Spawner)];
        alignas(64) unsigned char high[sizeof(Bullet)];
    };
    auto block = std::make_unique<Block>();
    WithEachWalk([&](const char* walk) {
        SCOPED_TRACE(walk);
        auto* enemy = new (block->enemy) Spawner;
        enemy->m_lpApp = app.get();
        enemy->m_nObjectType = 15;
        enemy->SetSide(1);
        enemy->m_nWidth = enemy->m_nHeight = 32;
        enemy->SetPos(100, 100);
        enemy->m_nState = eState_Active;
        enemy->m_bMove = 0;
        CMoverBase* shot = NewShot(110, 110, 0, true);
        Bullet* made[2] = {};
        enemy->onFirstHit = [&] {
            made[0] = Resting(new (block->low) Bullet, 110, 110);
            made[1] = Resting(new (block->high) Bullet, 110, 110);
        };
        MoveFrame();
        ASSERT_NE(made[1], nullptr);
        EXPECT_TRUE(made[0]->hits.empty());
        ASSERT_EQ(made[1]->hits.size(), 1u);
        EXPECT_EQ(made[1]->hits[0].by, shot);
        MoveFrame();  // the next frame's walk finds both
        EXPECT_EQ(made[0]->hits.size(), 1u);
        EXPECT_EQ(made[1]->hits.size(), 2u);
        // Not the pool's memory: ended here, not by DeleteDead.
        for (Bullet* b : made) b->~Bullet();
        enemy->~Spawner();
        shot->m_nState = eState_Destroy;
        MoveFrame();
    });
}

using WalkScript = std::function<void(kit::HeadlessBackend&, uint64_t)>;

// Plays the game once with each walk, each in a fresh process of this test
// program (addresses, and so the walks' order, repeat only there), and
// compares every frame and the best score. makeScript gives each play a
// script of its own.
void ExpectTheSameFramesWithEitherWalk(uint64_t frames, const std::function<WalkScript()>& makeScript) {
    auto play = [&](bool movers, const std::string& out) {
        test::TempDir dir("walks");
        if (!test::LinkGameData()) return;
        CMoverBase::SetMoverWalk(movers);
        std::vector<uint64_t> record;
        int score = 0;
        test::RunOptions o;
        o.maxFrames = frames;
        o.script = [&, script = makeScript()](kit::HeadlessBackend& b, uint64_t f) {
            script(b, f);
            record.push_back(test::LastFrameHash(b));
            if (g_app) score = std::max(score, g_app->m_nScore);
        };
        test::RunGame(o);
        record.push_back(static_cast<uint64_t>(score));
        test::WriteFile(out, std::string(reinterpret_cast<const char*>(record.data()), record.size() * sizeof(uint64_t)));
    };
    if (const char* arg = test::ChildArgument()) {
        const std::string a = arg;
        return play(a.rfind("movers:", 0) == 0, a.substr(a.find(':') + 1));
    }
    test::TempDir results("walks-results");
    const std::string files[2] = {results.File("movers"), results.File("whole-set")};
    for (int i = 0; i < 2; ++i) ASSERT_EQ(test::RunThisTestApart((i == 0 ? "movers:" : "whole:") + files[i]), 0);
    if (!test::FileExists(files[0])) GTEST_SKIP() << "the game's data has not been built";
    const std::string a = test::ReadFile(files[0]), b = test::ReadFile(files[1]);
    ASSERT_EQ(a.size(), (frames + 1) * sizeof(uint64_t));
    ASSERT_EQ(a.size(), b.size());
    uint64_t score = 0;
    std::memcpy(&score, a.data() + frames * sizeof(uint64_t), sizeof score);
    EXPECT_GT(score, 0u) << "the play must have struck something";
    for (size_t i = 0; i < a.size(); i += sizeof(uint64_t))
        ASSERT_EQ(a.compare(i, sizeof(uint64_t), b, i, sizeof(uint64_t)), 0) << "record " << i / sizeof(uint64_t) + 1;
}

// A stage 1 played into its boss fight: every frame and the score must come
// out the same with either walk.
TEST(CollisionWalks, TheSamePlayGivesTheSameFramesWithEitherWalk) {
    ExpectTheSameFramesWithEitherWalk(1000, [] {
        return [](kit::HeadlessBackend& b, uint64_t f) {
            b.SetKey(test::kEnter, f % 20 == 0 && f < 200);
            b.SetKey(test::kZ, f > 200);
            b.SetKey(test::kUp, (f / 30) % 2 == 0 && f > 200);
            b.SetKey(test::kDown, (f / 30) % 2 == 1 && f > 200);
            b.SetKey(test::kC, f % 300 == 0);
        };
    });
}

// Stage 5 entered from the title, as a clear of stage 4 would leave the play
// state, and played into its boss fight: its boss moves bullets of its own
// about, and every frame and the score must still come out the same.
TEST(CollisionWalks, TheLastStagePlayedGivesTheSameFramesWithEitherWalk) {
    ExpectTheSameFramesWithEitherWalk(1500, [] {
        return [entered = false](kit::HeadlessBackend& b, uint64_t f) mutable {
            CSceneSwitcher* sw = g_app ? g_app->m_ScreenTransition.GetSceneSwitcher() : nullptr;
            const int scene = sw ? sw->GetCurrentNumber() : -1;
            if (scene == 0 && !entered && f > 100) {
                entered = true;
                g_app->m_nStage = 4;
                sw->ChangeScene(6);
            }
            b.SetKey(test::kEnter, scene == 1 && f % 20 == 0);
            b.SetKey(test::kZ, entered);
            b.SetKey(test::kUp, entered && (f / 30) % 2 == 0);
            b.SetKey(test::kDown, entered && (f / 30) % 2 == 1);
            b.SetKey(test::kC, entered && f % 300 == 0);
        };
    });
}

// --- the hit grid against the plain walk, over generated frames -----------------

// Generated frames of every kind of object the hit tests meet, in an arena
// whose places are handed out at random, so that the set's order is not the
// order of making. Each frame is played once through the hit grid and once by
// the plain walk over the whole set; the hits, in their order, and every
// object's state afterwards must be the same. The struck objects act back on
// the walk from their hit handlers: they move, make new targets above and
// below, move, hide or end others. Among them are the game's own bullets,
// which the grid keeps from plain shots: the shots that cancel, and the
// player-side enemies, use them up, so one left out of a test that acts on
// it stays in play and the states differ.
namespace generated {

struct Hit {
    int struck, by, part;
    bool operator==(const Hit&) const = default;
};

enum Action { kNothing, kPlaceSelf, kShiftSelf, kSpawn, kPlaceOther, kToggleOther, kEndOther, kArmOther, kActions };

class Frame;

template <class Base>
struct Logged : Base {
    Frame* frame = nullptr;
    int action = kNothing;
    int arg = 0;
    void OnHit(int type, CGameObject* by, int part) override;
    // Binned, but every hit is recorded, so none is ignored.
    unsigned GridRole() const override {
        if constexpr (std::is_same_v<Base, CMoverBase>) return HitGrid::kNoRole;
        else return HitGrid::ClassRole<Logged, HitGrid::kOwnGeometry>(this);
    }
};
using Bullet = Logged<CObjectBullet>;  // binned, as the game's shots
using Foe = Logged<CObjectEnemy>;      // binned, as the game's shootable enemies
// The game's bullet as it is: binned, and kept from plain shots.
using Still = CObjectBullet;
// Unbinned: classes of geometry of their own, and plain movers.
struct Segmented : Logged<CObjectEnemy> {
    int GetHitRectNum() override { return 2; }
    void GetHitRect(KitRect* rc, int part) override {
        MoverHitRect(rc);
        if (part == 1) *rc = KitRect{rc->right + 10, rc->bottom, rc->left + 10, rc->top};  // turned inside out
    }
};
struct Wide : Logged<CObjectBullet> {
    int GetHitRectNum() override { return 2; }
    void GetHitRect(KitRect* rc, int part) override {
        MoverHitRect(rc);
        if (part == 1) rc->right += 24;
    }
};
using Plain = Logged<CMoverBase>;

constexpr size_t Round(size_t n) { return (n + 63) / 64 * 64; }
constexpr size_t kPlace =
    Round(std::max({sizeof(Bullet), sizeof(Foe), sizeof(Still), sizeof(Segmented), sizeof(Wide), sizeof(Plain)}));
constexpr int kPlaces = 220;

class Frame {
public:
    Frame(CAppMain* app, uint32_t seed, unsigned char* arena) : m_App(app), m_Rnd(seed), m_Arena(arena) {
        for (int i = 0; i < kPlaces; ++i) m_Free.push_back(i);
        std::shuffle(m_Free.begin(), m_Free.end(), m_Rnd);
        const int n = 60 + Next(120);
        for (int i = 0; i < n; ++i) MakeOne();
        for (CMoverBase* o : m_Objects) Aim(o);
    }
    ~Frame() {
        for (CMoverBase* o : m_Objects) o->~CMoverBase();
    }

    // Between passes, anything may change: the first test of a pass bins afresh.
    void Stir() {
        for (int i = 0; i < 10; ++i) {
            CMoverBase* o = m_Objects[static_cast<size_t>(Next(static_cast<int>(m_Objects.size())))];
            o->m_nX += Next(41) - 20;
            o->m_nWidth = Next(40);
        }
    }
    // Every active object's hit test once more, outside a pass, where the
    // movers' walk has no grid to look in.
    void CollideOutsideAPass() {
        const std::vector<CMoverBase*> now = m_Objects;
        for (CMoverBase* o : now)
            if (IsActive(o)) o->Collide();
    }
    std::string State() const {
        std::string out;
        for (CMoverBase* o : m_Objects) {
            out += std::to_string(PlaceOf(o)) + ":" + std::to_string(o->m_nState) + "," + std::to_string(o->m_nLife) +
                   "," + std::to_string(o->m_nX) + "," + std::to_string(o->m_nY) + "," +
                   std::to_string(o->m_bHitEnable) + "," + std::to_string(o->m_nStepTime) + "," +
                   std::to_string(o->m_nHomingCount) + "," + std::to_string(PlaceOfId(o->m_nTargetId)) + "[";
            for (CGameObject* h : o->m_HitList) out += std::to_string(PlaceOf(h)) + " ";
            out += "]\n";
        }
        return out;
    }

    std::vector<Hit> hits;

    void Act(CMoverBase* self, int action, int arg, CGameObject* by, int part) {
        hits.push_back({PlaceOf(self), PlaceOf(by), part});
        CMoverBase* other = m_Objects[static_cast<size_t>(arg) % m_Objects.size()];
        switch (action) {
        case kPlaceSelf: self->SetPos(self->m_nBaseX + arg % 48 - 24, self->m_nBaseY + arg % 32 - 16); break;
        case kShiftSelf: self->m_nX += arg % 40 - 20; break;
        case kSpawn:
            if (!m_Free.empty()) {
                Bullet* b = Make<Bullet>();
                b->SetSide(1);
                // Placed as creators do, or by its fields alone.
                if (arg % 2) {
                    b->SetPos(by->m_nX + arg % 16 - 8, by->m_nY + arg % 12 - 6);
                } else {
                    b->m_nX = by->m_nX + arg % 16 - 8;
                    b->m_nY = by->m_nY;
                }
                b->m_nState = eState_Active;
            }
            break;
        case kPlaceOther: other->SetPos(by->m_nX + arg % 20 - 10, by->m_nY); break;
        case kToggleOther: other->m_bHitEnable = !other->m_bHitEnable; break;
        case kEndOther: other->m_nState = arg % 2 ? eState_Die : eState_Active; break;
        // Perhaps the shot under test: it comes to cancel, or stops, in the middle of its walk.
        case kArmOther: other->m_bCancel = !other->m_bCancel; break;
        default: break;
        }
    }

private:
    int Next(int n) { return static_cast<int>(m_Rnd() % static_cast<uint32_t>(n)); }
    int PlaceOf(const void* p) const {
        return static_cast<int>((static_cast<const unsigned char*>(p) - m_Arena) / static_cast<std::ptrdiff_t>(kPlace));
    }
    int PlaceOfId(int id) const {
        for (CMoverBase* o : m_Objects)
            if (o->m_nID == id) return PlaceOf(o);
        return -1;
    }

    template <class T>
    T* Make() {
        const int place = m_Free.back();
        m_Free.pop_back();
        T* o = new (m_Arena + static_cast<size_t>(place) * kPlace) T;
        if constexpr (!std::is_same_v<T, Still>) o->frame = this;
        o->m_lpApp = m_App;
        o->m_nObjectType = 2;
        o->m_nWidth = o->m_nHeight = 8;
        o->AddMoveStep(NewMoveStep(0, 0, 1, 0, 0, 0, 0, 0, 255, 0, 0, 0));
        o->m_bOutKill = 0;
        m_Objects.push_back(o);
        return o;
    }

    void MakeOne() {
        const int kind = Next(12);
        CMoverBase* o;
        if (kind < 4) o = Make<Bullet>();
        else if (kind < 6) o = Make<Foe>();
        else if (kind < 7) o = Make<Segmented>();
        else if (kind < 8) o = Make<Wide>();
        else if (kind < 10) o = Make<Plain>();
        else o = Make<Still>();
        if (kind >= 4 && kind < 7) {
            o->m_nObjectType = 15 + Next(6);  // a shootable enemy or a boss type
            static_cast<CEnemyBase*>(o)->m_bMove = Next(2);
        }
        // A game's bullet of an enemy's type number: a shot that strikes it may be used up.
        if (kind >= 10 && Next(4) == 0) o->m_nObjectType = 15 + Next(6);
        if (Next(12) == 0) o->m_nObjectType = 5;  // a type no shot strikes
        o->SetSide(Next(3) == 0 ? 0 : 1);
        // Most of them crowd a small field, so that they meet often.
        if (Next(4)) o->SetPos(200 + Next(200), 150 + Next(150));
        else o->SetPos(Next(880) - 120, Next(720) - 120);
        o->m_nWidth = Next(41);
        o->m_nHeight = Next(41);
        if (Next(5) == 0) {
            o->m_bHitRect = 1;
            o->m_rcHit = KitRect{Next(60) - 20, Next(60) - 20, Next(60) - 20, Next(60) - 20};
        }
        o->m_bHitEnable = Next(8) != 0;
        const ObjectState states[] = {eState_Active, eState_Active, eState_Active, eState_Active, eState_Active,
                                      eState_Sleep,  eState_Start,  eState_Die,    eState_None};
        o->m_nState = states[Next(9)];
        o->m_bCollide = Next(6) != 0;
        o->m_nLife = 1 + Next(4);
        o->m_bOutKill = Next(2);
        delete o->m_Program[0];
        // Still, straight, homing, or one of the kinds that set their position
        // themselves rather than through SetPos; a step that lasts for ever,
        // survives enemy hits (-1) or ends soon.
        const int kinds[] = {0, 1, 1, 7, 8, 11, 13, 14, 15};
        const int moveKind = kinds[Next(9)];
        const int durations[] = {0, 0, -1, 1, 2};
        o->m_Program[0] = NewMoveStep(0, moveKind, Next(3) - 1, Next(12), 0, Next(512), Next(2), 0, 255,
                                      durations[Next(5)], 0, 0);
        if (Next(2)) o->AddMoveStep(NewMoveStep(0, 1, 1, Next(6), 0, Next(512), Next(2), 0, 255, 0, 0, 0));
        o->m_nHomingCount = Next(100);
        o->m_bFixedTarget = 1;
        o->m_nFixedX = Next(640);
        o->m_nFixedY = Next(480);
        o->m_nHitListTime = 1 + Next(8);
        o->m_bCancel = Next(2);
        o->m_nStrength = Next(20);
        o->m_nStepTime = 0;
        o->m_nStepNext = Next(3) ? 0 : -1;  // some take their first step only next frame
        SetAction(o, Next(kActions), static_cast<int>(m_Rnd() % 1000));
    }
    static void SetAction(CMoverBase* o, int action, int arg) {
        if (auto* b = dynamic_cast<Bullet*>(o)) b->action = action, b->arg = arg;
        else if (auto* f = dynamic_cast<Foe*>(o)) f->action = action, f->arg = arg;
        else if (auto* p = dynamic_cast<Plain*>(o)) p->action = action, p->arg = arg;
    }
    void Aim(CMoverBase* o) {
        o->m_nTargetId = m_Objects[static_cast<size_t>(Next(static_cast<int>(m_Objects.size())))]->m_nID;
    }

    CAppMain* m_App;
    std::mt19937 m_Rnd;
    unsigned char* m_Arena;
    std::vector<int> m_Free;
    std::vector<CMoverBase*> m_Objects;  // in the order made
};

template <class Base>
void Logged<Base>::OnHit(int type, CGameObject* by, int part) {
    Base::OnHit(type, by, part);
    if (frame) frame->Act(this, action, arg, by, part);
}

}  // namespace generated

TEST_F(Collision, TheGridStrikesWhatThePlainWalkStrikesInItsOrderOverGeneratedFrames) {
    using generated::Frame, generated::Hit, generated::kPlace, generated::kPlaces;
    struct alignas(64) Place {
        unsigned char bytes[kPlace];
    };
    std::vector<Place> arena(kPlaces);
    auto* base = reinterpret_cast<unsigned char*>(arena.data());
    size_t total = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::vector<Hit> hits[2];
        std::string state[2];
        for (int walk = 0; walk < 2; ++walk) {
            CMoverBase::SetMoverWalk(walk == 0);
            app->m_Random.Seed(seed);
            {
                Frame frame(app.get(), seed, base);
                for (int pass = 0; pass < 3; ++pass) {
                    CGameObject::MoveObjects();
                    frame.Stir();
                }
                frame.CollideOutsideAPass();
                hits[walk] = frame.hits;
                state[walk] = frame.State();
            }
            // The sparks the enemies' hits made.
            CManagedObject::KillByPriority(0);
            CManagedObject::DeleteDead();
        }
        CMoverBase::SetMoverWalk(true);
        ASSERT_EQ(hits[0], hits[1]) << "frame " << seed;
        ASSERT_EQ(state[0], state[1]) << "frame " << seed;
        total += hits[0].size();
    }
    // Enough happened for the comparison to mean something.
    EXPECT_GT(total, 10000u);
}

// --- shots ---------------------------------------------------------------------

using Shooter = Collision;

TEST_F(Shooter, ShotMakesAStartedBulletOnTheShootersSide) {
    for (int side : {0, 1}) {
        auto* gun = Make<CShooterBase>(15);
        gun->SetSide(side);
        gun->m_nSpriteLoader = 6;
        CObjectBullet* b = gun->Shot(50, 60, 0, 1, 3, 4, 5, 100, 0, 0, 128, 10);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_nObjectType, 2);
        EXPECT_EQ(b->GetSide(), side);
        EXPECT_EQ(b->GetParent(), gun);
        EXPECT_EQ(b->m_nLayer, 4);
        EXPECT_EQ(b->m_nSpriteLoader, 6);
        EXPECT_EQ(b->m_nState, eState_Start);
        EXPECT_EQ(b->m_nX, 50);
        EXPECT_EQ(b->m_nPower, 3);
        EXPECT_EQ(b->m_nAlpha, 128);
        ASSERT_EQ(b->m_Program.size(), 1u);
        EXPECT_EQ(b->m_Program[0]->nDuration, 10);
        MoveFrame();
        EXPECT_EQ(b->m_nAlpha, 128);  // the program keeps the shot's alpha
        EXPECT_EQ(b->m_nDrawMode, 0);
        EXPECT_EQ(b->m_nX, 51);  // 4 * 0.34 pixels
        b->m_nState = eState_Destroy;
    }
}

TEST_F(Shooter, ShotStepKeepsANegativeAngleAndRunsAddedSteps) {
    auto* gun = Make<CShooterBase>(0);
    EXPECT_EQ(gun->GetSide(), 0);
    CObjectBullet* b = gun->ShotStep(300, 200, NewMoveStep(0, 1, 1, 2, 0, -1, 0, 1, 77, 2, 0, 0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nAngle, -1);
    EXPECT_EQ(b->m_nAlpha, 77);
    b->AddMoveStep(NewMoveStep(0, 1, 1, 2, 0, 128, 0, 1, 255, 0, 0, 0));
    MoveFrame();
    EXPECT_EQ(b->m_nAngle, -1);
    EXPECT_EQ(b->m_nVX, CosTable[511]);
    EXPECT_EQ(b->m_nAlpha, 77);
    MoveFrame();
    MoveFrame();  // the first step ran out: angle 128
    EXPECT_EQ(b->m_nStepNow, 1);
    EXPECT_EQ(b->m_nAngle, 128);
    EXPECT_EQ(gun->ShotStep(0, 0, nullptr), nullptr);
}

TEST_F(Shooter, ShotTwoStepStartsFromTheShooterWithTwoSteps) {
    auto* gun = Make<CShooterBase>(16);
    gun->SetSide(1);
    gun->SetPos(200, 100);
    CObjectBullet* b = gun->ShotTwoStep(5, 6, 0, 0, 3, 7, 8, 0, 0, 4, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nBaseX, 200);
    EXPECT_EQ(b->m_nX, 205);
    EXPECT_EQ(b->m_bHitEnable, 0);
    ASSERT_EQ(b->m_Program.size(), 2u);
    EXPECT_EQ(b->m_Program[1]->nDrawMode, 2);
    EXPECT_EQ(b->m_Program[1]->nOffsetY, 8);
    EXPECT_EQ(b->m_Program[0]->bPierce, 1);
}

TEST_F(Shooter, NothingIsFiredWithoutAFactory) {
    CShooterBase lone;
    lone.m_nObjectType = 0;
    EXPECT_EQ(lone.Shot(0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 255, 0), nullptr);
    EXPECT_EQ(lone.ShotStep(0, 0, NewMoveStep(0, 1, 1, 1, 1, 0, 0, 0, 255, 0, 0, 0)), nullptr);
    lone.m_bAlive = 0;
}

}  // namespace
