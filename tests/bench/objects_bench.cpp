// One stage frame of the object passes under a heavy load: 600 enemy-side
// bullets, 60 player-side bullets with trails of 24 points and 20 enemies on
// the 640 x 480 back plane of the headless backend. --scale=N makes N times
// as many of each, on the same field, so that runs at two scales show how
// the cost of a frame grows with its objects (objects_scale_bench.py).
//   BM_ObjectFrame   the draw step and the move step of a frame
//   BM_CollideOnly   the collision tests of the same frame, alone
//   BM_DrawStep, BM_MoveStep  the two halves
// The first two run twice: hit tests through the hit grid over the live
// movers (mover_walk:1, as the game does) and walking the whole live-object
// set (mover_walk:0, the reference measured in the same run).
// The player's shots strike the enemies in every frame; the enemies' life is
// topped up between frames so that all twenty stay in the fight however long
// a run lasts, and a run in which one of them went down is reported as an
// error rather than measured. The effects the hits play are loaded, as the
// game loads them, and a run that wrote to the error log (a failure the game
// does not meet, on a path of its own) is reported the same way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CAppMain.h"
#include "CEnemyBase.h"
#include "CErrorLog.h"
#include "CMtRandom.h"
#include "CMyObjectFactory.h"
#include "CPlayerBase.h"
#include "DrawSprite.h"
#include "HitGrid.h"
#include "../audio_fake_backend.h"
#include "../support/GameHarness.h"
#include "headless/HeadlessBackend.h"

namespace {

// The player's reaction to a hit (falls, voices, lives) is not what is
// measured here; its hit test is.
struct QuietPlayer : CPlayerBase {
    void OnHit(int, CGameObject*, int) override {}
};

// Far more than the hits of any run between two top-ups.
constexpr int kEnemyLife = 1 << 24;

int g_nScale = 1;

class Scene {
public:
    Scene() {
        kit::InstallHeadlessBackend();
        dir = std::make_unique<test::TempDir>("objects_bench");
        app = std::make_unique<CAppMain>();
        factory = std::make_unique<CMyObjectFactory>(app.get());
        app->m_lpObjectFactory = factory.get();
        app->m_AudioManager.SetApp(app.get());  // hits and kills play their effects
        app->m_FastDraw.SetDisplay(false, 640, 480, 16);
        g_lpDrawPlane = app->m_FastDraw.GetDrawPlane();
        test::WriteFile("b.bmp", test::MakeBmp(8, 8, 0xFF8040));
        test::WriteFile("p.bmp", test::MakeBmp(16, 8, 0x40FFFF));
        test::WriteFile("e.bmp", test::MakeBmp(32, 32, 0xC0C0C0));
        test::WriteFile("set.txt",
                        "image 0 \"b.bmp\"\nimage 1 \"p.bmp\"\nimage 2 \"e.bmp\"\n"
                        "sprite 0\nframe 0 0 0 8 8\nsprite 1\nframe 1 0 0 16 8\nsprite 2\nframe 2 0 0 32 32\n");
        chara.Load("set.txt");
        // The sprite sets the hits' sparks are made from: set 2, whose pose
        // 40 is the spark.
        test::WriteFile("s.bmp", test::MakeBmp(16, 16, 0xFFFFA0));
        std::string fx = "image 0 \"s.bmp\"\n";
        for (int pose = 0; pose <= 40; ++pose) fx += "sprite " + std::to_string(pose) + "\nframe 0 0 0 16 16\n";
        test::WriteFile("fx.txt", fx);
        app->m_SpriteCharaList.LoadListFromText("fx.txt\nfx.txt\nfx.txt\n");
        // Every effect number the scene can play (hits, explosions) names
        // one short effect of our own.
        test::WriteFile("se.wav", MakeWave(22050, 1, 16, std::vector<int>(2205, 1000)));
        std::string effects;
        for (int i = 0; i < 14; ++i) effects += "se.wav\n";
        app->m_AudioManager.GetSEList()->LoadListFromText(effects);
        app->m_AudioManager.GetSEList()->SetDelay(3);
        CErrorLog::SetObserver([this](const std::string& message) {
            if (logged++ == 0) firstLogged = message;
        });

        CMtRandom rnd;
        rnd.Seed(12345);
        auto next = [&](unsigned n) { return static_cast<int>(static_cast<unsigned>(rnd.Next()) % n); };

        player = new QuietPlayer;
        player->m_lpApp = app.get();
        player->m_nObjectType = 0;
        Bind(player, 1);
        player->SetPos(100, 240);
        player->m_nState = eState_Sleep;
        app->m_lpPlayer = player;

        for (int i = 0; i < 20 * g_nScale; ++i) {
            auto* e = static_cast<CEnemyBase*>(factory->CreateObject(15));
            Bind(e, 2);
            e->SetSide(1);
            e->SetPos(360 + next(240), 20 + next(420));
            e->AddMoveStep(NewMoveStep(2, 0, 1, 0, kEnemyLife, 0, 0, 0, 255, 0, 0, 0));
            e->m_nState = eState_Start;
            colliders.push_back(e);
            enemyIds.push_back(e->m_nID);
        }
        for (int i = 0; i < 600 * g_nScale; ++i) {
            auto* b = static_cast<CMoverBase*>(factory->CreateObject(2));
            Bind(b, 0);
            b->SetSide(1);
            b->SetPos(next(640), next(480));
            // Piercing, so that the ones striking the player stay and the load stays put.
            b->AddMoveStep(NewMoveStep(0, 1, 1, 2 + next(3), 0, next(512), 1, 0, 255, 0, 0, 0));
            b->m_bOutKill = 0;
            b->m_nState = eState_Start;
            wrap.push_back(b);
        }
        for (int i = 0; i < 60 * g_nScale; ++i) {
            auto* b = static_cast<CMoverBase*>(factory->CreateObject(2));
            Bind(b, 1);
            b->SetSide(0);
            b->SetPos(next(640), next(480));
            b->AddMoveStep(NewMoveStep(1, 1, 1, 16, 0, 0, 1, 0, 255, 0, 0, 0));
            b->m_nTrailLength = 24;
            b->m_nTrailFade = 8;
            b->m_bOutKill = 0;
            b->m_nState = eState_Start;
            wrap.push_back(b);
        }
        for (int i = 0; i < 30; ++i) Frame();  // started, moved, trails filled
    }

    void Bind(CGameObject* o, int pose) {
        o->CDrawable::SetSprite(0, chara.GetTable(), &chara);
        o->SetDirection(pose);
    }

    void DrawStep() {
        CManagedObject::CallAllAlive();
        for (int layer = 0; layer <= 6; ++layer) CGameObject::DrawObjects(layer);
    }
    void MoveStep() {
        CGameObject::WakeNewObjects();
        CGameObject::UpdateObjectStates();
        CGameObject::MoveObjects();
        CManagedObject::DeleteDead();
    }
    void Frame() {
        DrawStep();
        MoveStep();
        Tidy();
    }
    // Keeps the load steady: whatever left the screen comes back on the other
    // side, and the enemies get back the life the shots took. The effects
    // requested start, as at the end of the game's frame.
    void Tidy() {
        app->m_AudioManager.GetSEList()->Update();
        g_lpDrawPlane->Clear();
        for (CMoverBase* e : colliders) e->m_nLife = kEnemyLife;
        for (CMoverBase* m : wrap) {
            int dx = m->m_nX < -16 ? 656 : (m->m_nX > 640 ? -656 : 0);
            int dy = m->m_nY < -16 ? 496 : (m->m_nY > 480 ? -496 : 0);
            if (!dx && !dy) continue;
            m->SetPos(m->m_nBaseX + dx, m->m_nBaseY + dy);
            for (int k = 0; k <= m->m_nTrailLength; ++k) m->m_anTrailX[k] = m->m_anTrailY[k] = CMoverBase::kEmptyTrail;
            m->m_nTrailCount = 0;
        }
    }
    // Whether every enemy is still the fighting object it was made as; looked
    // up by id, so a lost one is never followed.
    bool EnemiesStanding() const {
        for (size_t i = 0; i < colliders.size(); ++i) {
            CGameObject* e = CGameObject::FindById(enemyIds[i]);
            if (e != colliders[i] || !IsActive(e)) return false;
        }
        return true;
    }
    // Checked before a run as well as after, so that no run starts on an
    // enemy that has gone.
    bool Standing(benchmark::State& state) const {
        if (EnemiesStanding()) return true;
        state.SkipWithError("an enemy went down");
        return false;
    }
    void Report(benchmark::State& state) const {
        if (!Standing(state)) return;
        if (logged) {
            state.SkipWithError(("the error log was written: " + firstLogged).c_str());
            return;
        }
        int enemyShots = 0, playerShots = 0;
        for (CMoverBase* m : wrap) ++(m->GetSide() ? enemyShots : playerShots);
        state.counters["objects"] = static_cast<double>(CManagedObject::LiveCount());
        state.counters["enemies"] = static_cast<double>(colliders.size());
        state.counters["enemy_shots"] = enemyShots;
        state.counters["player_shots"] = playerShots;
        state.counters["scale"] = g_nScale;
    }
    void CollideAll() {
        // As inside the move pass, where the game tests them.
        HitGrid::Pass pass;
        for (CMoverBase* m : wrap) m->Collide();
        for (CMoverBase* m : colliders) m->Collide();
    }

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<CAppMain> app;
    std::unique_ptr<CMyObjectFactory> factory;
    CSpriteChara chara;
    CPlayerBase* player = nullptr;
    std::vector<CMoverBase*> wrap;       // the bullets, kept on the screen
    std::vector<CMoverBase*> colliders;  // the enemies
    std::vector<int> enemyIds;
    int logged = 0;  // messages to the error log since the scene was begun
    std::string firstLogged;
};

Scene& TheScene() {
    static Scene* scene = new Scene;  // lives to the end of the process
    return *scene;
}

void BM_ObjectFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.Standing(state)) return;
    CMoverBase::SetMoverWalk(state.range(0) != 0);
    for (auto _ : state) {
        s.DrawStep();
        s.MoveStep();
        state.PauseTiming();
        s.Tidy();
        state.ResumeTiming();
    }
    CMoverBase::SetMoverWalk(true);
    s.Report(state);
}
BENCHMARK(BM_ObjectFrame)->ArgName("mover_walk")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CollideOnly(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.Standing(state)) return;
    CMoverBase::SetMoverWalk(state.range(0) != 0);
    for (auto _ : state) s.CollideAll();
    CMoverBase::SetMoverWalk(true);
    s.Report(state);
}
BENCHMARK(BM_CollideOnly)->ArgName("mover_walk")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_DrawStep(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.Standing(state)) return;
    for (auto _ : state) s.DrawStep();
    s.Report(state);
}
BENCHMARK(BM_DrawStep)->Unit(benchmark::kMillisecond);

void BM_MoveStep(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.Standing(state)) return;
    for (auto _ : state) {
        s.MoveStep();
        state.PauseTiming();
        s.Tidy();
        state.ResumeTiming();
    }
    s.Report(state);
}
BENCHMARK(BM_MoveStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // --scale=N is ours; the rest is the benchmark library's.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale=", 8) == 0) g_nScale = std::max(1, std::atoi(argv[i] + 8));
        else argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
