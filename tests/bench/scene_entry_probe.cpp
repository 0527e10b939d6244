// The real game in a real window, driven through its scene changes the way a
// player drives it: the opening skipped, stage 1 started from the title, the
// stage left for the title by the menu's return request, the result tally of
// a cleared stage 4 (the play state set as a clear leaves it) skipped into
// stage 5. The SDL backend is wrapped, not changed: keys are pressed through
// its input poll and every present is timed. Prints one line per present:
//
//   FRAME <index> <scene number> <ns since start>
//
// then "END". tests/bench/scene_entry_bench.py turns that into ratios.
// Run it from a folder holding data/, on a display (Xvfb will do).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CGameApp.h"
#include "CMyMenu.h"
#include "CSceneBase.h"
#include "sdl/SdlBackend.h"
#include "tests/support/ForwardingBackend.h"

namespace {

int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int CurrentScene() {
    if (!g_app) return -1;
    CSceneSwitcher* sw = g_app->m_ScreenTransition.GetSceneSwitcher();
    return sw ? sw->GetCurrentNumber() : -1;
}

// What the player does, decided once per frame before the game polls input.
class Script {
public:
    // Keys to hold during this frame's poll (DirectInput scan codes).
    std::vector<uint8_t> keys;
    bool close = false;

    void Step() {
        keys.clear();
        const int scene = CurrentScene();
        if (scene != m_LastScene) {
            m_LastScene = scene;
            m_InScene = 0;
            if (scene == 0) ++m_TitleVisits;
        }
        ++m_InScene;
        switch (scene) {
        case 1:  // the opening: skip it with Enter
            if (m_InScene % 20 == 10) keys.push_back(0x1C);
            break;
        case 0:
            if (m_TitleVisits == 1 && m_InScene == 40) keys.push_back(0x1C);  // start
            if (m_TitleVisits == 2 && m_InScene == 40) {
                // A cleared stage 4 hands the result scene this play state.
                g_app->m_nStage = 4;
                g_app->m_nLife = 3;
                g_app->m_ScreenTransition.GetSceneSwitcher()->ChangeScene(7);
            }
            break;
        case 2:
            if (m_InScene == 150) g_app->RequestReturnToTitle();
            break;
        case 7:  // skip every row of the tally
            if (m_InScene > 30 && m_InScene % 10 == 0) keys.push_back(0x1C);
            break;
        case 6:
            if (m_InScene == 150) close = true;
            break;
        default:
            break;
        }
        if (++m_Frames > 3000) close = true;  // never hang a benchmark
    }

private:
    int m_LastScene = -2;
    int m_InScene = 0;
    int m_TitleVisits = 0;
    int m_Frames = 0;
};

class TimedBackend : public test::ForwardingBackend {
public:
    explicit TimedBackend(std::unique_ptr<kit::Backend> inner) : ForwardingBackend(std::move(inner)), m_Start(NowNs()) {}
    ~TimedBackend() override { std::printf("END\n"); std::fflush(stdout); }

    void Present(const void* pixels, int width, int height, int pitch, int surfaceType) override {
        ForwardingBackend::Present(pixels, width, height, pitch, surfaceType);
        std::printf("FRAME %d %d %lld\n", m_Presents++, CurrentScene(), static_cast<long long>(NowNs() - m_Start));
    }
    void PumpEvents() override {
        ForwardingBackend::PumpEvents();
        m_Script.Step();
    }
    bool TakeCloseRequest() override { return ForwardingBackend::TakeCloseRequest() || m_Script.close; }
    void PollInput(kit::InputState& state) override {
        ForwardingBackend::PollInput(state);
        for (uint8_t k : m_Script.keys) state.keys[k] = 0x80;
    }

private:
    int64_t m_Start;
    int m_Presents = 0;
    Script m_Script;
};

}  // namespace

int main(int argc, char** argv) {
    kit::SetBackend(std::make_unique<TimedBackend>(kit::MakeSdlBackend()));
    // A guard of its own, so a game the user is playing never refuses it.
    std::string guard = "/tmp/scene-entry-probe-" + std::to_string(getpid());
    char name[] = "tolvernquist";
    char* args[] = {name, nullptr};
    int rc = GameMain(1, args, guard);
    kit::SetBackend(nullptr);
    return rc;
}
