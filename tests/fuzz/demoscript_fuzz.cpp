// Any bytes as a demo script, played by both demo scenes: every line is read,
// sorted and run (unknown files, numbers at their limits, waits of any
// length), the text ring fills and recycles, and frames are drawn; the
// scenes stay within their buffers and reach their end unless a wait holds
// them.
//
// What makes this quick enough to try thousands of scripts a second: the
// text lines are pushed into the ring without a font (rendering a line of
// text costs more than reading a whole script; demotext_fuzz renders them),
// the frame is drawn onto a small plane (clipped as anywhere else), and the
// script is written to a memory-backed folder when there is one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "CAppMain.h"
#include "CSceneEdDemo.h"
#include "CSeneDemo.h"
#include "CTextPlane.h"
#include "DemoScript.h"
#include "Platform.h"
#include "headless/HeadlessBackend.h"

namespace {

class NoScenes : public CSceneFactory {
public:
    CSceneBase* CreateScene(int) override { return nullptr; }
};

struct World {
    kit::HeadlessBackend* backend = nullptr;
    CAppMain* app = nullptr;
    CFastPlane plane;
    NoScenes factory;
    CSceneSwitcher switcher{&factory};

    World() {
        // The scenes read their scripts from data/demo beside the fuzzer
        // (the fuzzer's own corpus paths are relative, so it stays in its
        // folder); failed loads log into a log that goes nowhere. Started
        // in a folder that holds the game's own data it would overwrite the
        // real scripts, so it refuses.
        if (std::filesystem::exists("data/interface")) {
            std::fputs("demoscript_fuzz: run it in a scratch folder, not beside the game's data/\n", stderr);
            std::exit(2);
        }
        std::error_code ec;
        // No font: the text planes stay empty as on a machine without one.
        std::ofstream("demoscript_fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        setenv("FONTCONFIG_FILE", std::filesystem::absolute("demoscript_fonts.conf").c_str(), 1);
        // Each input is written once and read once: a memory-backed folder
        // (one for each scratch folder, kept from run to run) spares the
        // disk a truncation each time, which otherwise took most of the run.
        std::filesystem::create_directories("data");
        const std::string here = std::filesystem::current_path().string();
        const std::string shm = "/dev/shm/demoscript_fuzz-" + std::to_string(std::hash<std::string>{}(here));
        if (std::filesystem::is_symlink("data/demo")) {
            std::filesystem::create_directories(std::filesystem::read_symlink("data/demo"), ec);
        } else if (!std::filesystem::exists("data/demo") && std::filesystem::is_directory("/dev/shm", ec)) {
            std::filesystem::create_directories(shm, ec);
            std::filesystem::create_directory_symlink(shm, "data/demo", ec);
        }
        std::filesystem::create_directories("data/demo", ec);
        // Both scenes read the one file each input is written to.
        std::filesystem::remove("data/demo/ending.txt", ec);
        std::filesystem::create_symlink("opening.txt", "data/demo/ending.txt", ec);
        // The game never writes its log through a link (a linked log goes to
        // standard error), so the log is a file here, dropped now and then.
        if (std::filesystem::is_symlink("ErrorLog.txt")) std::filesystem::remove("ErrorLog.txt", ec);
        backend = kit::InstallHeadlessBackend();
        app = new CAppMain;  // kept for the whole run: its destructor would save
        app->m_AudioManager.SetApp(app);
        plane.Create(32, 24);
        g_lpDrawPlane = &plane;
        app->m_ScreenTransition.SetSceneSwitcher(&switcher);
        SetDebugObserver([](const std::string&) {});
        // The font is looked up once per run; do it before the first input
        // so its lasting allocations are not taken for a leak of that input.
        CTextPlane warm;
        warm.SetText("あ");
        warm.Update();
    }
    void Advance(uint64_t micro) { backend->SleepUntilMicro(backend->MicroTicks() + micro); }
};

World& TheWorld() {
    static World* w = new World;
    return *w;
}

void WriteScript(const char* path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Steps until the script is done: every step that does not find a wait
// reads at least one line (or clears a wait that has passed), so lines * 2 +
// a few of them suffice; the steps spent in waits are counted apart, and a
// script may still be waiting once they run out (ten minutes of waits).
template <class Scene>
void Play(World& w, Scene& scene, size_t size, bool (*done)(Scene&)) {
    scene.m_lpApp = w.app;
    scene.m_lpSceneSwitcher = &w.switcher;
    scene.OnInit();
    scene.OnDraw(&w.plane);
    w.Advance(50000);
    const size_t limit = 2 * (size / 2 + 2) + 4, waitLimit = 400;
    size_t reading = 0, waiting = 0;
    while (reading < limit && !done(scene)) {
        const bool waited = scene.IsWaiting();
        if (waited && waiting == waitLimit) break;
        ++(waited ? waiting : reading);
        w.Advance(1500000);
        scene.StepScript();
    }
    if (!done(scene) && !scene.IsWaiting()) std::abort();
    // A frame draws the filled ring, the background and a cut-in phase step.
    scene.OnDraw(&w.plane);
    w.Advance(50000);
}

}  // namespace

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    // Every number a script names can fail a load with a line of its own.
    static unsigned inputs = 0;
    if (++inputs % 4096 == 0) unlink("ErrorLog.txt");
    w.backend = kit::InstallHeadlessBackend();  // the clock starts again at 0
    w.app->m_nStage = 99;
    w.app->m_nChara = 0;
    WriteScript("data/demo/opening.txt", data, size);
    {
        CSeneDemo opening;
        Play<CSeneDemo>(w, opening, size, [](CSeneDemo& s) { return s.IsEnded(); });
    }
    {
        CSceneEdDemo ending;
        // The ending's end of data starts its exit fade.
        Play<CSceneEdDemo>(w, ending, size, [](CSceneEdDemo& s) { return s.GetExitCounter() != 0 || s.IsEnded(); });
    }
    return 0;
}
