// Game object lifecycle, passes, lookup and geometry; the object factory.
#include <algorithm>
#include <functional>

#include "CEnemyBase.h"
#include "CObjectBeam.h"
#include "CObjectBullet.h"
#include "CObjectEnemy.h"
#include "CObjectItem.h"
#include "CObjectItemCarrier.h"
#include "CObjectSPSotika.h"
#include "CPlayerBase.h"
#include "CShooterBase.h"
#include "support/ObjectsFixture.h"

namespace {

// A game object whose handlers run what the test gives them.
struct Scripted : CGameObject {
    // An empty handler is skipped, so a test sets just the ones it needs. The object passes itself
    // in, so a lambda need not capture it.
    std::function<void(Scripted*)> onStart, onDie, onActive, onMove, onDraw;
    std::vector<std::string>* trace = nullptr;
    int moves = 0, draws = 0;
    void OnStart() override {
        if (onStart) onStart(this);
    }
    void OnDie() override {
        if (onDie) onDie(this);
    }
    void OnActive() override {
        if (onActive) onActive(this);
    }
    void OnMove() override {
        ++moves;
        if (onMove) onMove(this);
    }
    void OnDraw() override {
        ++draws;
        if (onDraw) onDraw(this);
    }
};

using GameObject = ObjectsTest;

// eState_Start is a drawable state, so the first DrawFrame draws nothing for another reason: no
// move step has set m_bMoved yet. An object thus stays off the screen until it has been moved
// once.
TEST_F(GameObject, DrawnOnlyFromTheFrameAfterItsFirstMove) {
    auto* o = new Scripted;
    o->m_nState = eState_Start;
    DrawFrame();
    EXPECT_EQ(o->draws, 0);
    MoveFrame();  // started and moved in the same move step
    EXPECT_EQ(o->m_nState, eState_Active);
    EXPECT_EQ(o->moves, 1);
    DrawFrame();
    EXPECT_EQ(o->draws, 1);
}

TEST_F(GameObject, UnstartedObjectWaitsAndIsNeitherMovedNorDrawn) {
    auto* o = new Scripted;
    MoveFrame();
    EXPECT_EQ(o->m_nState, eState_Wait);
    MoveFrame();
    DrawFrame();
    EXPECT_EQ(o->m_nState, eState_Wait);
    EXPECT_EQ(o->moves + o->draws, 0);
}

// Objects placed in chosen slots of one arena, so the test decides which lies
// above which.
struct Placed : Scripted {
    // One static block, so the slots lie in address order, which is the order of the live set and
    // of the passes over it.
    alignas(64) static unsigned char arena[3][512];
    // Slot for the next Placed. operator new does not advance it, so it must be set before a
    // creation, and to a slot whose former object is gone.
    static int next;
    static void* operator new(size_t size) {
        EXPECT_LE(size, sizeof arena[0]);
        return arena[next];
    }
    static void operator delete(void*) {}
};
alignas(64) unsigned char Placed::arena[3][512];
int Placed::next = 0;

// The maker sits in slot 1. A child in slot 2 lies ahead of the walk, so the same pass reaches it
// and makes it active. A child in slot 0 has been passed by already and waits in eState_Start for
// the second pass.
TEST_F(GameObject, ObjectsMadeDuringThePassStartInItOnlyAboveTheirMaker) {
    for (int slot : {0, 2}) {
        Placed::next = 1;
        auto* maker = new Placed;
        Placed* child = nullptr;
        maker->onActive = [&](Scripted*) {
            Placed::next = slot;
            child = new Placed;
            child->m_nState = eState_Start;
        };
        maker->m_nState = eState_Active;
        CGameObject::UpdateObjectStates();
        // Otherwise the second pass would call the handler again and build another child on top of
        // the first.
        maker->onActive = nullptr;
        ASSERT_NE(child, nullptr);
        bool above = slot == 2;
        EXPECT_EQ(child->m_nState, above ? eState_Active : eState_Start) << slot;
        CGameObject::UpdateObjectStates();
        EXPECT_EQ(child->m_nState, eState_Active);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
    }
}

// The pass sets eState_Active after OnStart and eState_Dying after OnDie, overwriting what the
// handler wrote. Of the three states tried in OnStart, eState_Destroy alone leaves a log line, as
// the pass then revives a destroyed object.
TEST_F(GameObject, OnStartAndOnDieCannotChooseTheNextState) {
    struct Case { int set; bool logs; };
    for (Case c : {Case{eState_Destroy, true}, {eState_Sleep, false}, {eState_Die, false}}) {
        log.clear();
        auto* o = new Scripted;
        o->m_nObjectType = 9;
        o->onStart = [&](Scripted* self) { self->m_nState = c.set; };
        o->m_nState = eState_Start;
        CGameObject::UpdateObjectStates();
        EXPECT_EQ(o->m_nState, eState_Active) << c.set;
        EXPECT_EQ(log.size(), c.logs ? 1u : 0u) << c.set;
        if (c.logs) {
            EXPECT_EQ(log[0], "CGameObject::SetObjectStateでeState_DestroyなのにeState_Activeが設定された(9)");
        }
        // The object stays in the live set for the later rounds. Asleep, it is not started again,
        // so its onStart, which refers to this round's c, is not called.
        o->m_nState = eState_Sleep;
    }
    auto* d = new Scripted;
    d->onDie = [](Scripted* self) { self->m_nState = eState_Destroy; };
    d->m_nState = eState_Die;
    CGameObject::UpdateObjectStates();
    EXPECT_EQ(d->m_nState, eState_Dying);
}

// OnActive runs in the state pass, ahead of the move, so setting eState_Die there keeps the object
// from moving in the same frame. The change to eState_Dying is left to a later pass.
TEST_F(GameObject, DestroyEndsWithinOneMoveStepAndDieInActiveSkipsTheMove) {
    auto* o = new Scripted;
    o->m_nState = eState_Active;
    o->onActive = [](Scripted* self) { self->m_nState = eState_Die; };
    MoveFrame();
    EXPECT_EQ(o->moves, 0);
    EXPECT_EQ(o->m_nState, eState_Die);
    int id = o->m_nID;
    o->m_nState = eState_Destroy;
    MoveFrame();
    EXPECT_EQ(ObjectIdMap.count(id), 0u);
}

// The message warns but does not refuse: the new state is set all the same. Writing m_nState
// directly logs nothing, so the two calls give exactly two lines.
TEST_F(GameObject, SetObjectStateLogsReactivationOfADestroyedObject) {
    auto* o = new Scripted;
    o->m_nObjectType = 12;
    o->m_nState = eState_Destroy;
    o->SetObjectState(eState_Sleep);
    EXPECT_EQ(o->m_nState, eState_Sleep);
    o->m_nState = eState_Destroy;
    o->SetObjectState(eState_Active);
    EXPECT_EQ(o->m_nState, eState_Active);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "CGameObject::SetObjectStateでeState_DestroyなのにeState_Sleepが設定された(12)");
    EXPECT_EQ(log[1], "CGameObject::SetObjectStateでeState_DestroyなのにeState_Activeが設定された(12)");
}

// The flag is still set while OnDraw runs. The same draw step then clears it and puts the colour
// back to 0xFFFFFF.
TEST_F(GameObject, HitFlashLastsOneDrawnFrame) {
    auto* o = new Scripted;
    o->m_nState = eState_Active;
    o->m_bMoved = 1;
    o->m_bSolidColor = 1;
    o->m_nColor = 0x0000FF;
    unsigned char seen = 0;
    o->onDraw = [&](Scripted* self) { seen = self->m_bSolidColor; };
    DrawFrame();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(o->m_bSolidColor, 0);
    EXPECT_EQ(o->m_nColor, 0xFFFFFF);
}

TEST_F(GameObject, DrawnInItsLayerAndDrawableStatesOnly) {
    auto* o = new Scripted;
    o->m_bMoved = 1;
    struct Case { int state, layer; bool visible, drawn; };
    // Layers 0, 3 and 6 are drawn and 7 is not. The four undrawn rows fail for one reason each:
    // two for the state, one for the layer, one for m_bVisible.
    for (Case c : {Case{eState_Start, 3, true, true}, {eState_Sleep, 0, true, true}, {eState_Dying, 6, true, true},
                   {eState_Wait, 3, true, false}, {eState_Destroy, 3, true, false}, {eState_Active, 7, true, false},
                   {eState_Active, 3, false, false}}) {
        o->m_nState = c.state;
        o->m_nLayer = c.layer;
        o->m_bVisible = c.visible;
        o->draws = 0;
        DrawFrame();
        EXPECT_EQ(o->draws, c.drawn ? 1 : 0) << c.state << " " << c.layer;
    }
}

TEST_F(GameObject, IdsAscendAndFindByIdAnswersStatesZeroToFour) {
    auto* a = new Scripted;
    auto* b = new Scripted;
    EXPECT_EQ(b->m_nID, a->m_nID + 1);
    // Tries state values on both sides of eState_Sleep, the last one answered. An object in
    // eState_Die can no longer be reached by its id, though it still exists.
    for (int s = 0; s <= 7; ++s) {
        b->m_nState = s;
        EXPECT_EQ(CGameObject::FindById(b->m_nID), s <= eState_Sleep ? b : nullptr) << s;
    }
    b->m_nState = eState_Active;
    b->m_bAlive = 0;  // not consulted
    EXPECT_EQ(CGameObject::FindById(b->m_nID), b);
    EXPECT_EQ(CGameObject::FindById(0), nullptr);
    int last = b->m_nID;
    CManagedObject::KillByPriority(0);
    CManagedObject::DeleteDead();
    EXPECT_TRUE(ObjectIdMap.empty());
    EXPECT_EQ(CManagedObject::LiveCount(), 0u);
    auto* c = new Scripted;
    EXPECT_GT(c->m_nID, last);  // never reused
}

// GetParent looks the stored id up instead of keeping a pointer. Once the parent is in eState_Die
// the lookup gives null while the id stays in the child, so a deleted parent leaves no dangling
// pointer.
TEST_F(GameObject, ParentLinkHoldsAnIdAndFadesWithTheParentsDeath) {
    auto* parent = new Scripted;
    auto* child = new Scripted;
    EXPECT_EQ(child->GetParent(), nullptr);
    child->SetParent(parent);
    child->SetParent(nullptr);  // keeps the old link
    EXPECT_EQ(child->GetParent(), parent);
    parent->m_nState = eState_Die;
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->m_nParentID, parent->m_nID);
}

TEST_F(GameObject, PositionIsBasePlusOffset) {
    auto* o = new Scripted;
    o->SetOffset(3, -4);
    o->SetPos(10, 20);
    EXPECT_EQ(o->m_nX, 13);
    EXPECT_EQ(o->m_nY, 16);
    o->m_nX = 99;  // movers write the position directly
    // SetOffset computes the position anew from the base, so the 99 is lost: 10 + 1 gives 11.
    o->SetOffset(1, 1);
    EXPECT_EQ(o->m_nX, 11);
    int bx, by;
    o->GetBasePos(&bx, &by);
    EXPECT_EQ(bx, 10);
    EXPECT_EQ(by, 20);
}

TEST_F(GameObject, Geometry) {
    auto* o = new Scripted;
    o->m_nWidth = 16;
    o->m_nHeight = 8;
    o->SetPos(100, 50);
    struct HitCase { KitRect r; bool hit; };
    // The object covers x 100 to 116 and y 50 to 58, with the right and bottom edges outside it. A
    // left side of 116 misses, while 115 shares one column of pixels.
    for (HitCase c : {HitCase{{116, 50, 130, 58}, false},  // touching the right edge
                      {{115, 50, 130, 58}, true},
                      {{90, 42, 100, 50}, false},  // touching a corner
                      {{90, 42, 101, 51}, true},
                      {{100, 58, 116, 70}, false}})
        EXPECT_EQ(o->IsHit(&c.r, 0), c.hit) << c.r.left << "," << c.r.top;
    KitRect inside{100, 50, 116, 58};
    o->m_bHitEnable = 0;
    EXPECT_FALSE(o->IsHit(&inside, 0));

    KitRect rc;
    o->m_nWidth = 5;
    o->GetCenterRect(&rc, 8);  // (5 - 8) / 2 truncates to -1
    EXPECT_EQ(rc.left, 99);
    EXPECT_EQ(rc.right, 107);
    EXPECT_EQ(rc.top, 50);

    struct OutCase { int x, y, w, h; bool outX, outY; };
    // Exactly 640 or 480 still counts as on screen, and so does a far edge at 0: -16 + 16 = 0 is
    // in, -17 + 16 = -1 is out.
    for (OutCase c : {OutCase{640, 480, 0, 0, false, false}, {641, 481, 0, 0, true, true},
                      {-16, -8, 16, 8, false, false}, {-17, -9, 16, 8, true, true}}) {
        o->m_nX = c.x;
        o->m_nY = c.y;
        o->m_nWidth = c.w;
        o->m_nHeight = c.h;
        EXPECT_EQ(o->IsOutX(), c.outX) << c.x;
        EXPECT_EQ(o->IsOutY(), c.outY) << c.y;
        EXPECT_EQ(o->IsOut(), c.outX || c.outY);
    }
}

using Factory = ObjectsTest;

TEST_F(Factory, RefusesTypesOutsideTheTable) {
    // The nearest values on either side of the valid types 0 to 21. A refusal leaves nothing in
    // the live set.
    for (int t : {-1, 22}) {
        log.clear();
        EXPECT_EQ(factory->CreateObject(t), nullptr);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "CMyObjectFactory::CreateObjectでOBJECT(" + std::to_string(t) + ")の作成に失敗");
    }
    EXPECT_EQ(CManagedObject::LiveCount(), 0u);
}

TEST_F(Factory, MakesEveryTypeOnItsBase) {
    // dynamic_cast asks for the real class, which is compared with the type number. Types 15 to 20
    // are enemies, of which 15 is no boss, and 21 moves but does not shoot. A fresh object is in
    // eState_None, so its caller still has to start it.
    for (int t = 0; t < 22; ++t) {
        CGameObject* o = factory->CreateObject(t);
        ASSERT_NE(o, nullptr) << t;
        EXPECT_EQ(o->m_nObjectType, t);
        EXPECT_EQ(o->m_lpApp, app.get());
        EXPECT_EQ(o->m_nState, eState_None);
        bool mover = dynamic_cast<CMoverBase*>(o) != nullptr;
        bool shooter = dynamic_cast<CShooterBase*>(o) != nullptr;
        bool enemy = dynamic_cast<CEnemyBase*>(o) != nullptr;
        bool wantMover = t == 0 || t == 2 || t == 4 || t == 5 || t == 7 || t >= 15;
        bool wantShooter = t == 0 || t == 4 || (t >= 15 && t <= 20);
        EXPECT_EQ(mover, wantMover) << t;
        EXPECT_EQ(shooter, wantShooter) << t;
        EXPECT_EQ(enemy, t >= 15 && t <= 20) << t;
        EXPECT_EQ(IsEnemyType(t), t >= 15 && t <= 20);
        EXPECT_EQ(IsBossType(t), t >= 16 && t <= 20);
    }
    EXPECT_NE(dynamic_cast<CPlayerBase*>(factory->CreateObject(0)), nullptr);
    EXPECT_NE(dynamic_cast<CObjectBullet*>(factory->CreateObject(2)), nullptr);
    EXPECT_NE(dynamic_cast<CObjectEnemy*>(factory->CreateObject(15)), nullptr);
    EXPECT_NE(dynamic_cast<CObjectBeam*>(factory->CreateObject(21)), nullptr);
    // Deleting through the drawable part is as good as through the kit base.
    CGameObject* o = factory->CreateObject(20);
    int id = o->m_nID;
    // The id leaves the map only if the CGameObject destructor runs too, which takes a virtual
    // destructor in CDrawable.
    delete static_cast<CDrawable*>(o);
    EXPECT_EQ(ObjectIdMap.count(id), 0u);
}

}  // namespace
