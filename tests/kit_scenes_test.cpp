// The scene switcher and the screen transition, with scenes that record what
// happens to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CFastPlane.h"
#include "CScreenTransition.h"
#include "CSceneBase.h"
#include "headless/HeadlessBackend.h"

namespace {
// Every Recorder method adds a line here as it runs, so one vector holds the exact order of
// construction, callbacks and destruction across scenes. The tests hand a Factory to the switcher,
// run frames and compare this log with the expected sequence. It outlives each test, so the
// fixture's SetUp has to empty it.
std::vector<std::string> g_log;

struct Recorder : CSceneBase {
    int n;
    std::function<void(Recorder&)> onFrame;
    explicit Recorder(int number) : n(number) { g_log.push_back("new " + std::to_string(n)); }
    ~Recorder() override { g_log.push_back("delete " + std::to_string(n)); }
    void OnInit() override { g_log.push_back("init " + std::to_string(n)); }
    void OnResume(int from) override { g_log.push_back("resume " + std::to_string(n) + " from " + std::to_string(from)); }
    void OnDraw(CFastPlane*) override { g_log.push_back("draw " + std::to_string(n)); }
    void OnMove(CFastPlane*) override {
        g_log.push_back("move " + std::to_string(n));
        // Runs after the "move" line is logged, so whatever a scene requests here shows up in the
        // log behind its own move.
        if (onFrame) onFrame(*this);
    }
};

// Each scene gets a copy of the behaviour set for its number, so behaviours must be filled in
// before the switcher creates that scene. An empty one just logs. Numbers outside 0 to 15 give no
// scene.
struct Factory : CSceneFactory {
    std::function<void(Recorder&)> behaviour[16];
    CSceneBase* CreateScene(int n) override {
        if (n < 0 || n >= 16) return nullptr;
        auto* r = new Recorder(n);
        r->onFrame = behaviour[n];
        return r;
    }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        kit::InstallHeadlessBackend();
        g_log.clear();
        plane.Create(64, 48, 3);
    }
    CFastPlane plane;
};
}  // namespace

TEST_F(Scenes, ChangeTakesEffectWithinTheRequestingFrame) {
    Factory f;
    f.behaviour[1] = [](Recorder& r) { r.GetSceneSwitcher()->ChangeScene(7); };
    CSceneSwitcher s(&f);
    s.ChangeScene(1);
    EXPECT_TRUE(g_log.empty());  // only stored until the first frame
    EXPECT_EQ(s.RunFrame(&plane), 0);
    // Scene 1 is deleted before scene 7 is made, and 7 still gets its first draw and move inside
    // the same RunFrame call.
    std::vector<std::string> want{"new 1", "init 1", "draw 1", "move 1", "delete 1", "new 7", "init 7", "draw 7", "move 7"};
    EXPECT_EQ(g_log, want);
    EXPECT_EQ(s.GetCurrentNumber(), 7);
}

TEST_F(Scenes, EnterAndLeaveRecreateTheCallerWithResume) {
    Factory f;
    bool entered = false;
    f.behaviour[0] = [&](Recorder& r) {
        // Leaving scene 9 builds a new scene 0 with this same behaviour. Without the flag, which
        // lives outside the scene, it would enter 9 again.
        if (!entered) {
            entered = true;
            r.GetSceneSwitcher()->EnterScene(9);
        }
    };
    f.behaviour[9] = [](Recorder& r) { r.GetSceneSwitcher()->LeaveScene(); };
    CSceneSwitcher s(&f);
    s.ChangeScene(0);
    s.RunFrame(&plane);
    std::vector<std::string> want{"new 0", "init 0", "draw 0", "move 0", "delete 0", "new 9", "init 9", "draw 9",
                                  "move 9", "delete 9", "new 0", "init 0", "resume 0 from 9", "draw 0", "move 0"};
    EXPECT_EQ(g_log, want);
    EXPECT_TRUE(s.GetStack().empty());
}

TEST_F(Scenes, LastRequestOfAFrameWinsAndQuitEnds) {
    Factory f;
    f.behaviour[1] = [](Recorder& r) {
        r.GetSceneSwitcher()->ChangeScene(3);
        r.GetSceneSwitcher()->ChangeScene(4);
    };
    f.behaviour[4] = [](Recorder& r) { r.GetSceneSwitcher()->QuitScenes(); };
    CSceneSwitcher s(&f);
    s.ChangeScene(1);
    // One call carries scene 1 to scene 4, whose quit request makes the result 1.
    EXPECT_EQ(s.RunFrame(&plane), 1);
    // The leading space ties the match to a scene number, as in "new 3": the overwritten request
    // must not even construct its scene.
    for (const auto& line : g_log) EXPECT_EQ(line.find(" 3"), std::string::npos) << line;
}

TEST_F(Scenes, TransitionHoldsTheNewSceneForItsSixteenFrames) {
    Factory f;
    CScreenTransition t;
    f.behaviour[1] = [&](Recorder& r) {
        t.Capture(&plane, 1);
        t.Start(19, 16, 0, 256);
        r.GetSceneSwitcher()->ChangeScene(2);
    };
    CSceneSwitcher s(&f);
    t.SetSceneSwitcher(&s);
    s.ChangeScene(1);
    // No RunFrame here: the transition drives the switcher it was given.
    t.DrawTransition(&plane);
    // The new scene's first frame, then its second into the transition's picture.
    std::vector<std::string> want{"new 1", "init 1", "draw 1", "move 1", "delete 1", "new 2", "init 2",
                                  "draw 2", "move 2", "draw 2", "move 2"};
    EXPECT_EQ(g_log, want);
    EXPECT_TRUE(t.IsRunning());
    g_log.clear();
    // Starts at 1 because the DrawTransition call above already spent the first of the sixteen
    // frames; the loop adds the other fifteen.
    int frames = 1;
    while (t.IsRunning()) {
        t.DrawTransition(&plane);
        ++frames;
        // Stops the loop if the transition never ends.
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 16);
    EXPECT_TRUE(g_log.empty());  // held: no draw, no move
    t.DrawTransition(&plane);
    std::vector<std::string> after{"draw 2", "move 2"};
    EXPECT_EQ(g_log, after);
}

TEST_F(Scenes, EffectsRevealTheNewPictureByPhase) {
    CFastPlane oldPic, newPic;
    oldPic.Create(64, 48, 3);
    newPic.Create(64, 48, 3);
    newPic.SetFillColor(0xFFFFFF);
    newPic.Clear();
    for (int effect : {19, 25, 29, 54}) {
        for (int phase : {0, 128, 256}) {
            // DrawEffect draws into the old picture, so it is made black again for each phase.
            oldPic.SetFillColor(0);
            oldPic.Clear();
            CScreenTransition::DrawEffect(&oldPic, &newPic, effect, phase);
            void* px;
            int pitch;
            ASSERT_EQ(oldPic.Lock(&px, &pitch), 0);
            long lit = 0;
            for (int y = 0; y < 48; ++y) {
                // The pitch is in bytes, so the row is found on a byte pointer before it is read
                // as 16-bit pixels.
                auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(px) + y * pitch);
                for (int x = 0; x < 64; ++x) lit += row[x] != 0;
            }
            oldPic.Unlock();
            if (phase == 0) { EXPECT_EQ(lit, 0) << effect; }
            if (phase == 256) { EXPECT_EQ(lit, 64 * 48) << effect; }
            if (phase == 128) {
                EXPECT_GT(lit, 0) << effect;
                // Effect 54 may already show the whole picture at half phase, so only the lower
                // bound applies to it.
                if (effect != 54) { EXPECT_LT(lit, 64 * 48) << effect; }
            }
        }
    }
}
