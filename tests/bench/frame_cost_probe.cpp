// The real game in a real window, held in one scene after another so that
// what its frames cost there can be measured from outside: the opening
// skipped, the title held, stage 1 started from it and held (the player's
// lives topped up so that the boss never ends the stage), then the window
// closed. Prints "HOLD <scene number>" once a scene has settled (its loads
// done), holds it SECONDS (the argument, default 20) and a little more, and
// ends with "END". tests/bench/frame_cost_bench.py reads the thread's clock,
// its context switches and the presents while a scene is held.
// Run it from a folder holding data/, on a display (Xvfb will do).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CGameApp.h"
#include "CPlayerBase.h"
#include "CSceneBase.h"
#include "sdl/SdlBackend.h"
#include "tests/support/ForwardingBackend.h"

namespace {

constexpr int kSettle = 60;  // frames before a held scene is measured

int CurrentScene() {
    if (!g_app) return -1;
    CSceneSwitcher* sw = g_app->m_ScreenTransition.GetSceneSwitcher();
    return sw ? sw->GetCurrentNumber() : -1;
}

class HoldingBackend : public test::ForwardingBackend {
public:
    HoldingBackend(std::unique_ptr<kit::Backend> inner, int holdFrames)
        : ForwardingBackend(std::move(inner)), m_nHold(holdFrames) {}
    ~HoldingBackend() override { Say("END"); }

    void PumpEvents() override {
        ForwardingBackend::PumpEvents();
        m_Keys.clear();
        const int scene = CurrentScene();
        if (scene != m_nScene) {
            if (m_bHolding) Say("LEFT " + std::to_string(m_nScene));  // the hold was cut short
            m_nScene = scene;
            m_nInScene = 0;
            m_bHolding = false;
        }
        ++m_nInScene;
        if (++m_nFrames > 20 * 60 * 30) m_bClose = true;  // never hang a benchmark
        switch (scene) {
        case 1:  // the opening: skip it with Enter
            if (m_nInScene % 20 == 10) m_Keys.push_back(0x1C);
            break;
        case 0:
        case 2:
            if (scene == 2) {
                if (CPlayerBase* p = g_app->GetPlayer(); p && p->m_nLife < 3) p->m_nLife = 3;
            }
            if (m_nInScene == kSettle) {
                m_bHolding = true;
                Say("HOLD " + std::to_string(scene));
            }
            if (m_nInScene == kSettle + m_nHold) {
                m_bHolding = false;
                if (scene == 0) m_Keys.push_back(0x1C);  // start the game
                else m_bClose = true;
            }
            break;
        default:
            break;
        }
    }
    bool TakeCloseRequest() override { return ForwardingBackend::TakeCloseRequest() || m_bClose; }
    void PollInput(kit::InputState& state) override {
        ForwardingBackend::PollInput(state);
        for (uint8_t k : m_Keys) state.keys[k] = 0x80;
    }

private:
    static void Say(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    int m_nHold;
    int m_nScene = -2;
    int m_nInScene = 0;
    int m_nFrames = 0;
    bool m_bHolding = false;
    bool m_bClose = false;
    std::vector<uint8_t> m_Keys;
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    // The measuring side samples a little after HOLD and a little before the
    // hold ends: two seconds of frames to spare.
    const int hold = static_cast<int>((seconds + 2.0) * 30.0);
    kit::SetBackend(std::make_unique<HoldingBackend>(kit::MakeSdlBackend(), hold));
    // A guard of its own, so a game the user is playing never refuses it.
    std::string guard = "/tmp/frame-cost-probe-" + std::to_string(getpid());
    char name[] = "tolvernquist";
    char* args[] = {name, nullptr};
    int rc = GameMain(1, args, guard);
    kit::SetBackend(nullptr);
    return rc;
}
