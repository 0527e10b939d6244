// Items, the item carrier and the pick-up label: bounces, kind cycling,
// pick-up, the carrier's flight and drop, and the label's rise.
#include <gtest/gtest.h>

#include "CObjectItem.h"
#include "CObjectItemCarrier.h"
#include "CObjectItemGet.h"
#include "CosTable.h"
#include "support/StageObjectsFixture.h"

namespace {

// Drives real items, carriers and labels through their moves and checks the state each one leaves
// behind. Objects are made in eState_Start; a state update runs their OnStart, after which moves
// come either from MoveFrame, which also removes destroyed objects, or from direct OnMove calls
// when a test needs an exact count. Because removal can happen inside MoveFrame, the loops look an
// id up in ObjectIdMap before touching the pointer again.
class Items : public StageObjectsTest {
protected:
    // Kind, position and angle are set before the state becomes eState_Start, since OnStart reads
    // m_nType at the next state update. Angles run 512 to the circle, with 0 to the right and 256
    // to the left.
    CObjectItem* Item(int kind, int x, int y, int angle) {
        auto* it = Make<CObjectItem>(5);
        it->m_nType = kind;
        it->SetPos(x, y);
        it->m_nAngle = angle;
        it->m_nState = eState_Start;
        return it;
    }
};

TEST_F(Items, StraightLeftReflectsAtTheLeftEdgeToStraightRight) {
    CObjectItem* it = Item(0, 6, 200, 256);
    MoveFrame();  // start and the first move: 6 -> 2
    EXPECT_EQ(it->m_nX, 2);
    MoveFrame();  // would reach -2: undone, turned
    EXPECT_EQ(it->m_nX, 2);
    EXPECT_EQ(it->m_nY, 200);
    EXPECT_EQ(it->m_nAngle, 0);
    // m_nBounce counts down, so the first bounce leaves 2.
    EXPECT_EQ(it->m_nBounce, 2);
    MoveFrame();
    EXPECT_EQ(it->m_nX, 6);
    EXPECT_EQ(it->m_nY, 200);
}

// Side walls mirror the angle as (256 - angle) & 511, so 320 becomes -64, which wraps to 448. Top
// and bottom use 512 - angle, so 160 becomes 352.
TEST_F(Items, WallRulesByEdgeAndAngle) {
    struct Case {
        const char* name;
        int x, y, angle;
        int wantAngle;
        int wantBounce;
    } cases[] = {
        {"left, upward", 2, 200, 192, 64, 2},
        {"left, downward", 2, 200, 320, 448, 2},
        {"right, upward", 637, 200, 64, 192, 2},
        {"right, downward", 637, 200, 448, 320, 2},
        {"top", 300, 2, 160, 352, 2},
        {"bottom", 300, 477, 320, 192, 2},
        {"corner: the undone move meets no second wall", 2, 2, 192, 64, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectItem* it = Item(0, c.x, c.y, c.angle);
        CGameObject::UpdateObjectStates();
        it->OnMove();
        EXPECT_EQ(it->m_nAngle, c.wantAngle);
        EXPECT_EQ(it->m_nBounce, c.wantBounce);
        EXPECT_EQ(it->m_nX, c.x);
        EXPECT_EQ(it->m_nY, c.y);
        // Removes this item before the next case makes its own.
        it->m_nState = eState_Destroy;
        MoveFrame();
    }
}

TEST_F(Items, AfterThreeBouncesItLeavesAndIsDestroyedOnceWhollyOff) {
    CObjectItem* it = Item(0, 10, 200, 256);
    MoveFrame();
    // With no bounces left the left edge no longer turns the item, so its angle must stay 256 all
    // the way out.
    it->m_nBounce = 0;
    int moves = 1;
    while (ObjectIdMap.count(it->m_nID) && moves < 20) {
        EXPECT_EQ(it->m_nAngle, 256);
        MoveFrame();
        ++moves;
    }
    // 10 -> 6 -> 2 -> -2 (on, 1 wide) ... destroyed at -2 only once x + w < 0.
    EXPECT_EQ(moves, 4);
}

// Kinds step 0, 1, 3 and back to 0. Kind 2 is not entered from another kind, but an item set to it
// moves on to 3.
TEST_F(Items, KindChangesEverySixtyOneMovesSkippingNone) {
    struct Case {
        int kind, next;
    } cases[] = {{0, 1}, {1, 3}, {3, 0}, {2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CObjectItem* it = Item(c.kind, 300, 200, 0);
        // Standing still keeps walls out of the test, leaving the kind timer as the thing that
        // changes.
        it->m_nSpeed = 0;
        CGameObject::UpdateObjectStates();
        EXPECT_EQ(it->m_nDirection, c.kind + 30);
        for (int m = 0; m < 60; ++m) it->OnMove();
        EXPECT_EQ(it->m_nType, c.kind);
        it->OnMove();
        EXPECT_EQ(it->m_nType, c.next);
        EXPECT_EQ(it->m_nDirection, c.next + 30);
        EXPECT_EQ(it->m_nFrame, 0);
        it->m_nState = eState_Destroy;
        MoveFrame();
    }
}

TEST_F(Items, OutOfRangeKindIsLoggedAndLivesOn) {
    CObjectItem* it = Item(7, 300, 200, 0);
    log.clear();
    CGameObject::UpdateObjectStates();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "CObjectItem::OnStartでm_nTypeが範囲外");
    EXPECT_EQ(it->m_nState, eState_Active);
    // The timer still runs for a bad kind, and the 61st move brings 7 back into the cycle at 0.
    for (int m = 0; m < 61; ++m) it->OnMove();
    EXPECT_EQ(it->m_nType, 0);
}

TEST_F(Items, ThePlayerTakesAnItemItTouchesExceptDuringTheSpecial) {
    CPlayerBase* p = NewPlayer(300, 200);
    MoveFrame();
    app->m_nShotPower = 0;
    p->m_bSpecial = 1;
    // The player's 16-pixel hit square here spans (308, 208) to (324, 224), so an item at (310,
    // 210) overlaps it from the start.
    CObjectItem* held = Item(0, 310, 210, 0);
    held->m_nSpeed = 0;
    MoveFrame();
    MoveFrame();
    EXPECT_EQ(held->m_nState, eState_Active);
    EXPECT_EQ(app->m_nShotPower, 0);

    p->m_bSpecial = 0;
    // Empties the recorded sounds so that the next check sees the pick-up's alone.
    Sounds();
    MoveFrame();
    EXPECT_EQ(app->m_nShotPower, 1);
    EXPECT_EQ(Sounds(), std::vector<int>{17});
    EXPECT_FALSE(ObjectIdMap.count(held->m_nID) && held->m_nState == eState_Active);
}

TEST_F(Items, CarrierCirclesHoversDropsOneItemAndFliesOff) {
    auto* c = Make<CObjectItemCarrier>(7);
    c->SetPos(672, 64);
    c->m_nState = eState_Start;
    // A copy of the generator, taken before the carrier moves, predicts its draws. The order
    // matters: the first number picks the kind, the second the angle. For example, a first
    // remainder of 70 gives kind 3.
    CMtRandom expect = app->m_Random;
    const uint32_t r1 = expect.Next() % 150u;
    // Masking gives 0 to 127, so the drop angle r2 + 196 lies between 196 and 323, on the leftward
    // side.
    const int r2 = static_cast<int>(expect.Next() & 127u);
    const int kind = r1 < 50 ? 0 : (r1 < 100 ? 3 : 1);

    std::vector<std::pair<int, int>> path;
    int moves = 0;
    CObjectItem* item = nullptr;
    while (ObjectIdMap.count(c->m_nID) && moves < 400) {
        MoveFrame();
        ++moves;
        if (!ObjectIdMap.count(c->m_nID)) break;
        // path[i] holds the position after move i + 1, so path[30] belongs to move 31.
        path.emplace_back(c->m_nX, c->m_nY);
        if (moves == 1) {
            EXPECT_EQ(c->m_nDirection, 2);
            EXPECT_EQ(c->m_nSpriteLoader, 0);
        }
        if (moves == 60) { EXPECT_EQ(Count(5), 0); }
        if (moves == 61) {
            ASSERT_EQ(Count(5), 1);
            item = static_cast<CObjectItem*>(Objects(5).front());
            EXPECT_EQ(item->m_nType, kind);
            EXPECT_EQ(item->m_nAngle, r2 + 196);
            EXPECT_EQ(item->m_nBaseX, c->m_nX);
            EXPECT_EQ(item->m_nBaseY, c->m_nY);
        }
        if (moves == 90) { EXPECT_EQ(c->m_nDirection, 2); }
        if (moves == 91) { EXPECT_EQ(c->m_nDirection, 3); }
    }
    ASSERT_NE(item, nullptr);
    // Move 1: angle 16, base 672 - 8, 64 + 2.
    EXPECT_EQ(path[0], std::make_pair(664 + ((CosTable[(16 - 128) & 511] * 64) >> 16), 66 + ((CosTable[16] * 64) >> 16)));
    // Hovering from move 31 to 90 it stands still.
    EXPECT_EQ(path[30], path[89]);
    // It leaves by the left or top edge going up.
    EXPECT_TRUE(path.back().first < 32 || path.back().second < 32);
    // The loop also stops at 400 moves, so a lower count shows that the carrier really was
    // removed.
    EXPECT_LT(moves, 400);
    // The generator moved exactly two numbers.
    EXPECT_EQ(app->m_Random.Next(), expect.Next());
}

TEST_F(Items, LabelRisesAboveItsParentAndEnds) {
    CPlayerBase* p = NewPlayer(300, 200);
    auto* label = Make<CObjectItemGet>(6);
    label->SetParent(p);
    label->m_nType = 1;
    label->m_nState = eState_Start;
    CGameObject::UpdateObjectStates();
    EXPECT_EQ(label->m_nDirection, 35);
    EXPECT_EQ(label->m_nY, p->m_nY + 32);
    std::vector<int> rise;
    int moves = 0;
    while (ObjectIdMap.count(label->m_nID) && moves < 100) {
        rise.push_back(label->m_nY - p->m_nY);
        label->OnMove();
        ++moves;
        // OnMove marks the label but does not delete it, so stopping here, with no frame run in
        // between, leaves it readable below.
        if (label->m_nState == eState_Destroy) break;
    }
    // The label goes from 32 below the player's top to 31 above it, 63 pixels in 64 moves.
    EXPECT_EQ(moves, 64);
    EXPECT_EQ(label->m_nY - p->m_nY, -31);

    // Without a parent, start, move and draw each log one line and carry on. The move also leaves
    // the countdown alone, so m_nTime is still 64.
    auto* orphan = Make<CObjectItemGet>(6);
    orphan->m_nState = eState_Start;
    log.clear();
    CGameObject::UpdateObjectStates();
    orphan->OnMove();
    orphan->OnDraw();
    EXPECT_EQ(log, (std::vector<std::string>{"CObjectItemGet::OnStartでオーナーが見つからない",
                                             "CObjectItemGet::OnMoveでオーナーが見つからない",
                                             "CObjectItemGet::OnDrawでオーナーが見つからない"}));
    EXPECT_EQ(orphan->m_nTime, 64);
}

}  // namespace
