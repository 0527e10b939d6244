// A look at the movement kinds: a few movers over a blank screen on the
// headless backend for 120 frames. Writes objects_sandbox_strip.bmp (six
// frames side by side, half size) and objects_sandbox_paths.bmp (the screen
// never cleared, so every path stays) into the build folder.
#include <cstdio>

#include "CEnemyBase.h"
#include "DrawSprite.h"
#include "headless/HeadlessBackend.h"
#include "support/ObjectsFixture.h"

namespace {

void PutBmp(const std::string& file, const std::vector<uint32_t>& px, int w, int h) {
    test::WriteFile(file, test::EncodeBmp(px, w, h));
}

class Sandbox : public ObjectsTest {
protected:
    void SetUp() override {
        backend = kit::InstallHeadlessBackend();
        ObjectsTest::SetUp();
        ASSERT_EQ(app->m_FastDraw.SetDisplay(false, 640, 480, 16), 0);
        g_lpDrawPlane = app->m_FastDraw.GetDrawPlane();
        const uint32_t colours[] = {0xFF4040, 0x40FF40, 0xFFE040, 0x40E0FF, 0xFFFFFF, 0xFF40FF - 0x10};
        std::string def;
        for (int i = 0; i < 6; ++i) {
            std::string f = "s" + std::to_string(i) + ".bmp";
            test::WriteFile(f, test::MakeBmp(i == 4 ? 24 : 8, i == 4 ? 24 : 8, colours[i]));
            def += "image " + std::to_string(i) + " \"" + f + "\"\n";
        }
        for (int i = 0; i < 6; ++i) def += "sprite " + std::to_string(i) + "\nframe " + std::to_string(i) + " 0 0 " +
                                           (i == 4 ? "24 24" : "8 8") + "\n";
        test::WriteFile("sandbox.txt", def);
        ASSERT_EQ(chara.Load("sandbox.txt"), 0);
    }
    void TearDown() override {
        g_lpDrawPlane = nullptr;
        ObjectsTest::TearDown();
    }
    CMoverBase* Shot(int x, int y, int pose, int kind, int speed, int angle, int mode = 0) {
        auto* m = Make<CMoverBase>(2);
        m->CDrawable::SetSprite(0, chara.GetTable(), &chara);
        m->SetPos(x, y);
        m->AddMoveStep(NewMoveStep(pose, kind, 1, speed, 0, angle, 0, mode, 255, 0, 0, 0));
        m->m_nState = eState_Start;
        return m;
    }
    kit::HeadlessBackend* backend = nullptr;
    CSpriteChara chara;
};

TEST_F(Sandbox, MoversOverABlankScreen) {
    // Two targets for the homing shots.
    CEnemyBase* targets[2];
    int tx[2] = {560, 540}, ty[2] = {110, 360};
    for (int i = 0; i < 2; ++i) {
        auto* e = Make<CEnemyBase>(15);
        e->CDrawable::SetSprite(0, chara.GetTable(), &chara);
        e->SetSide(1);
        e->SetPos(tx[i], ty[i]);
        e->AddMoveStep(NewMoveStep(4, 0, 0, 0, 1000, 0, 0, 0, 255, 0, 0, 0));  // outlives its hits
        e->m_nState = eState_Start;
        targets[i] = e;
        AddTargetCandidate(e->m_nID);
    }
    CMoverBase* straight = Shot(10, 440, 0, 1, 5, 24);            // red: straight, slightly up
    CMoverBase* lob = Shot(20, 300, 1, 9, 6, 96);                 // green: gravity lob
    lob->m_nGravity = 0x6000;
    CMoverBase* home5 = Shot(40, 200, 2, 5, 6, 0);                // yellow: quadrant homing with a trail
    home5->m_nTrailLength = 24;
    home5->m_nTurnRate = 8;
    home5->m_nHomingCount = 200;
    CMoverBase* home7 = Shot(300, 200, 3, 7, 8, 256);             // cyan: speed-capped homing, starts leftward
    home7->m_nTrailLength = 24;
    home7->m_nHomingCount = 200;
    CMoverBase* wave = Shot(630, 240, 5, 8, 3, 256);              // violet: wave right to left
    wave->m_nTurnRate = 8;
    CMoverBase* ellipse = Shot(320, 240, 4, 13, 0, 0);            // white: ellipse round the centre
    ellipse->m_bCollide = 0;
    (void)straight;

    backend->KeepFrames(true);
    CFastPlane* screen = app->m_FastDraw.GetDrawPlane();
    CFastPlane trace;
    ASSERT_EQ(trace.Create(640, 480, screen->GetSurfaceType()), 0);
    trace.SetFillColor(0x201008);
    trace.Clear();
    int homedHits = 0;
    const int id5 = home5->m_nID, id7 = home7->m_nID;
    for (int frame = 0; frame < 120; ++frame) {
        screen->SetFillColor(0x201008);
        screen->Clear();
        DrawFrame();
        g_lpDrawPlane = &trace;  // the long exposure
        for (int layer = 0; layer <= 6; ++layer) CGameObject::DrawObjects(layer);
        g_lpDrawPlane = screen;
        app->m_FastDraw.OnDraw(nullptr, false);
        bool alive5 = ObjectIdMap.count(id5), alive7 = ObjectIdMap.count(id7);
        MoveFrame();
        homedHits += (alive5 && !ObjectIdMap.count(id5)) + (alive7 && !ObjectIdMap.count(id7));
    }
    // Both homing shots reach a target and end there.
    EXPECT_EQ(homedHits, 2);
    EXPECT_EQ(targets[0]->m_nState, eState_Active);

    const auto& frames = backend->KeptFrames();
    ASSERT_EQ(frames.size(), 120u);
    const int picks[] = {1, 20, 40, 60, 90, 119};  // frame 0 shows nothing: nothing has moved yet
    std::vector<uint32_t> strip(static_cast<size_t>(6 * 320) * 240);
    for (int i = 0; i < 6; ++i)
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                strip[static_cast<size_t>(y) * 1920 + i * 320 + x] = frames[picks[i]][(2 * y) * 640 + 2 * x];
    for (int i = 1; i < 6; ++i)
        for (int y = 0; y < 240; ++y) strip[static_cast<size_t>(y) * 1920 + 320 * i] = 0x808080;
    PutBmp(std::string(TOLV_BINARY_DIR) + "/objects_sandbox_strip.bmp", strip, 1920, 240);
    std::vector<uint32_t> paths(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) paths[static_cast<size_t>(y) * 640 + x] = trace.GetPixelARGB(x, y) & 0xFFFFFF;
    PutBmp(std::string(TOLV_BINARY_DIR) + "/objects_sandbox_paths.bmp", paths, 640, 480);
}

}  // namespace
