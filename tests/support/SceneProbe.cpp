/*
 * Runs one scene under a frame script and turns what it did into numbers and yes-or-no answers
 * that a test can compare. RunScene announces each frame to the probe before any scripted input or
 * call runs, and the probe's observer stamps the audio events that follow with that frame. Played
 * and Music then filter the stored events by frame range. The picture checks work on pixels alone:
 * Shows looks for a sprite in the presented frame, and GuessEffect compares two captured frames.
 */
#include "SceneProbe.h"

#include <fstream>
#include <sstream>

#include "CAppMain.h"
#include "CAudioEventLog.h"
#include "CManagedObject.h"
#include "CMyMenu.h"
#include "CSceneBase.h"
#include "GameHarness.h"
#include "TargetList.h"

namespace test {

CSceneSwitcher* Switcher() { return g_app ? g_app->m_ScreenTransition.GetSceneSwitcher() : nullptr; }
int SceneNumber() { return Switcher() ? Switcher()->GetCurrentNumber() : -1; }

namespace {
// File names of a list file's entries, in entry order.
std::vector<std::string> ListFiles(const std::string& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    // Blank lines and // lines take no number, so with "a.wav", "// x", "b.wav" the last is entry
    // 1. A file that can't be opened gives an empty list, and its sounds then match nothing.
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string name;
        if (!(s >> name) || name.rfind("//", 0) == 0) continue;
        out.push_back(name);
    }
    return out;
}

// The first match wins, so a file listed twice is reported under its lower number.
int IndexOf(const std::vector<std::string>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

SoundProbe::SoundProbe()
    : m_Sounds(ListFiles(std::string(TOLV_DATA_DIR) + "/interface/sound_define.txt")),
      m_Music(ListFiles(std::string(TOLV_DATA_DIR) + "/interface/bgm_define.txt")) {
    CAudioEventLog::Enable(true);
    // The observer holds this, so the probe must stay at one address until the destructor removes
    // it.
    CAudioEventLog::SetObserver([this](const AudioEvent& e) {
        if (e.kind == AudioEvent::Fade) {
            m_Fades.push_back({m_nFrame, e.name, e.value2});
            return;
        }
        if (e.kind != AudioEvent::Play && e.kind != AudioEvent::Stop) return;
        // Effects are looked up before music: a name in both lists counts as an effect, and one in
        // neither is dropped.
        int n = IndexOf(m_Sounds, e.name);
        bool music = false;
        if (n < 0) {
            n = IndexOf(m_Music, e.name);
            music = n >= 0;
        }
        if (n >= 0) m_Events.push_back({m_nFrame, e.kind == AudioEvent::Play, music, n});
    });
}

SoundProbe::~SoundProbe() {
    CAudioEventLog::SetObserver(nullptr);
    CAudioEventLog::Enable(false);
    CAudioEventLog::Clear();
}

std::vector<int> SoundProbe::Played(uint64_t first, uint64_t last) const {
    std::vector<int> out;
    for (const Event& e : m_Events)
        if (e.play && !e.music && e.frame >= first && e.frame <= last) out.push_back(e.number);
    return out;
}

std::vector<int> SoundProbe::Music(uint64_t first, uint64_t last, bool play) const {
    std::vector<int> out;
    for (const Event& e : m_Events)
        if (e.play == play && e.music && e.frame >= first && e.frame <= last) out.push_back(e.number);
    return out;
}

kit::HeadlessBackend* RunScene(int scene, uint64_t frames, const std::multimap<uint64_t, Act>& acts,
                               std::function<void(kit::HeadlessBackend&, uint64_t)> each, std::function<void()> before,
                               SoundProbe* probe) {
    RunOptions o;
    o.maxFrames = frames;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        if (probe) probe->SetFrame(f);
        // Input is cleared every frame before the acts, so a key or click lasts one frame; holding
        // it takes an act in each frame.
        for (auto& k : b.Input().keys) k = 0;
        b.Input().mouseButtons = 0;
        if (f == 1) {
            if (before) before();
            Switcher()->ChangeScene(scene);
        }
        auto [lo, hi] = acts.equal_range(f);
        for (auto it = lo; it != hi; ++it) {
            const Act& a = it->second;
            if (a.kind == Act::Key) b.SetKey(a.dik, true);
            if (a.kind == Act::RightClick) b.Input().mouseButtons |= 2u;
            if (a.kind == Act::LeftClick) b.Input().mouseButtons |= 1u;
            if (a.kind == Act::Call) a.call();
        }
        // Frame 1 is skipped because nothing has been presented before it.
        if (each && f > 1) each(b, f);
    };
    kit::HeadlessBackend* b = RunGame(o);
    // A run that ends inside a stage leaves its objects alive; the next run
    // must not meet them.
    CManagedObject::KillByPriority(0);
    CManagedObject::DeleteDead();
    TargetList::Clear();
    return b;
}

Picture::Picture(const std::string& file) { plane.Load(std::string(TOLV_DATA_DIR) + "/" + file, 1); }

// Pixels in the key colour are skipped, so a rectangle of nothing but key colour counts as shown.
// A picture that failed to load never does.
bool Shows(const kit::HeadlessBackend& b, const CFastPlane& src, int sx, int sy, int w, int h, int x, int y) {
    if (!src.HasSurface()) return false;
    const uint32_t key = src.GetColorKeyPixel();
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            if (src.GetPixel(sx + i, sy + j) == key) continue;
            if ((src.GetPixelARGB(sx + i, sy + j) & 0xFFFFFF) != b.PixelAt(x + i, y + j)) return false;
        }
    }
    return true;
}

int GuessEffect(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
    if (before.size() != after.size() || before.empty()) return -1;
    // Frames are taken as 640 wide with rows end to end: index 1290 is x 10, y 2.
    const int w = 640;
    bool any = false, onlyBandRows = true, onlyLeft = true;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        any = true;
        const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
        if (y % 16 != 0) onlyBandRows = false;
        // At phase 16 the wipe's edge is (640 + 240) * 16 / 256 = 55 at the top.
        if (x >= 55) onlyLeft = false;
    }
    if (!any) return -1;
    // The left-edge test goes first, so changes that fit both patterns count as the wipe.
    if (onlyLeft) return 19;
    if (onlyBandRows) return 25;
    return 54;
}

}  // namespace test
