// The kit pieces the stage objects stand on: the live-object set and its
// walks, the cosine table and the step counter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CManagedObject.h"
#include "CStepCounter.h"
#include "CosTable.h"

namespace {

struct Probe : CManagedObject {
    std::vector<Probe*>* visits = nullptr;
    int priority = 0;
    void OnTick() override {
        if (visits) visits->push_back(this);
    }
    int GetPriority() override { return priority; }
};

TEST(ManagedObject, LiveSetIsOrderedByAddressAndOwnsNothing) {
    Probe objs[4];
    std::vector<CManagedObject*> seen(CManagedObject::GetLiveSet().begin(), CManagedObject::GetLiveSet().end());
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i], &objs[i]);  // array order is address order
    EXPECT_EQ(objs[0].m_bAlive, 1);
    int x = -1, y = -1;
    objs[0].GetPos(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// Objects made during a walk are visited by it only when they lie above the
// object whose handler made them.
struct Maker : CManagedObject {
    std::vector<CManagedObject*>* order;
    CManagedObject* spawn;   // placement target chosen by the test
    void OnTick() override;
};
struct Spawned : CManagedObject {
    std::vector<CManagedObject*>* order;
    void OnTick() override { order->push_back(this); }
};
constexpr size_t kSlot = sizeof(Maker) > sizeof(Spawned) ? sizeof(Maker) : sizeof(Spawned);
alignas(Maker) unsigned char g_slots[3][(kSlot + 15) / 16 * 16];
void Maker::OnTick() {
    order->push_back(this);
    if (spawn) {
        auto* s = new (spawn) Spawned;
        s->order = order;
        spawn = nullptr;
    }
}

TEST(ManagedObject, WalkVisitsNewObjectsAboveTheMakerOnly) {
    std::vector<CManagedObject*> order;
    auto* below = reinterpret_cast<CManagedObject*>(g_slots[0]);
    auto* above = reinterpret_cast<CManagedObject*>(g_slots[2]);
    Maker* maker = new (g_slots[1]) Maker;
    maker->order = &order;
    maker->spawn = below;
    CManagedObject::CallAllAlive();
    EXPECT_EQ(order, (std::vector<CManagedObject*>{maker}));  // made below: not this pass
    order.clear();
    maker->spawn = above;
    CManagedObject::CallAllAlive();
    EXPECT_EQ(order, (std::vector<CManagedObject*>{below, maker, above}));
    below->~CManagedObject();
    above->~CManagedObject();
    maker->~Maker();
    EXPECT_EQ(CManagedObject::LiveCount(), 0u);
}

TEST(ManagedObject, KillByPriorityThenDeleteDeadEmptiesTheSet) {
    std::vector<Probe*> visits;
    auto* a = new Probe;
    auto* b = new Probe;
    auto* c = new Probe;
    b->priority = 1;
    c->m_bAlive = 0;  // dead already: killed again, deleted all the same
    a->visits = b->visits = c->visits = &visits;
    CManagedObject::CallAllAlive();
    EXPECT_EQ(visits.size(), 2u);  // the dead one gets no tick
    CManagedObject::KillByPriority(0);
    EXPECT_EQ(a->m_bAlive, 0);
    EXPECT_EQ(b->m_bAlive, 1);
    CManagedObject::DeleteDead();
    EXPECT_EQ(CManagedObject::LiveCount(), 1u);
    CManagedObject::KillByPriority(1);
    CManagedObject::DeleteDead();
    EXPECT_EQ(CManagedObject::LiveCount(), 0u);
}

TEST(CosTable, TruncatedCosineInSixteenSixteen) {
    struct Case { int i, value; };
    for (Case c : {Case{0, 65536}, {64, 46340}, {128, 0}, {192, -46340}, {256, -65536}, {384, 0}, {448, 46340},
                   {1, 65531}, {511, 65531}})
        EXPECT_EQ(CosTable[c.i], c.value) << c.i;
    for (int i = 0; i < 512; ++i) {
        double exact = std::cos(i * M_PI / 256) * 65536;
        EXPECT_LT(std::fabs(exact - CosTable[i]), 1.0) << i;
        EXPECT_LE(std::fabs(static_cast<double>(CosTable[i])), std::fabs(exact) + 1e-9) << i;  // toward zero
    }
}

TEST(StepCounter, LoopsClampsAndBounces) {
    CStepCounter loop;
    EXPECT_EQ(loop.Get(), 0);
    loop.Set(0, 30, 1);
    std::vector<int> seen;
    for (int i = 0; i < 31; ++i) {
        loop.Inc();
        seen.push_back(loop.Get());
    }
    EXPECT_EQ(seen[28], 29);
    EXPECT_EQ(seen[29], 0);  // 30 becomes the start
    EXPECT_EQ(seen[30], 1);

    CStepCounter clamp;
    clamp.Set(0, 15, 1);
    for (int i = 0; i < 20; ++i) clamp.IncClamp();
    EXPECT_EQ(clamp.Get(), 15);

    // Set leaves the value where it stands.
    clamp.Set(0, 10, 1);
    EXPECT_EQ(clamp.Get(), 15);
    clamp.SetEnd(3);
    EXPECT_EQ(clamp.GetEnd(), 3);

    CStepCounter blink;
    blink.Set(0, 255, 32, true);
    std::vector<int> cycle{blink.Get()};
    for (int i = 0; i < 16; ++i) {
        blink.Inc();
        cycle.push_back(blink.Get());
    }
    EXPECT_EQ(cycle, (std::vector<int>{0, 32, 64, 96, 128, 160, 192, 224, 255, 223, 191, 159, 127, 95, 63, 31, 0}));
}

}  // namespace
