// What the presentation-scene tests read back from a run on the real data:
// the current scene, the music, sounds and effects started (by list number),
// pictures matched against the data's own sprites, and which transition a
// scene exit started.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CFastPlane.h"
#include "headless/HeadlessBackend.h"

class CSceneSwitcher;

namespace test {

CSceneSwitcher* Switcher();
int SceneNumber();

// Records every sound the kit starts or stops while it lives, with the frame
// the script last announced (SetFrame, at the top of each frame), and names them by their entry numbers in
// data/interface/sound_define.txt and bgm_define.txt.
class SoundProbe {
public:
    SoundProbe();
    ~SoundProbe();
    void SetFrame(uint64_t frame) { m_nFrame = frame; }
    struct Event {
        uint64_t frame;
        bool play;  // false: a stop
        bool music;
        int number;
    };
    const std::vector<Event>& Events() const { return m_Events; }
    // Entry numbers of sounds and effects started in frames first..last.
    std::vector<int> Played(uint64_t first, uint64_t last) const;
    // Music entries started (play) or stopped in frames first..last.
    std::vector<int> Music(uint64_t first, uint64_t last, bool play = true) const;
    // Frames of the fades ("in", "out", "stop") with their milliseconds.
    struct Fade {
        uint64_t frame;
        std::string what;
        int ms;
    };
    const std::vector<Fade>& Fades() const { return m_Fades; }

private:
    std::vector<Event> m_Events;
    std::vector<Fade> m_Fades;
    std::vector<std::string> m_Sounds, m_Music;
    uint64_t m_nFrame = 0;
};

// What a frame script does in one frame: press a key (released again in the
// next frame), click (likewise), or run code before the frame.
struct Act {
    enum Kind { Key, RightClick, LeftClick, Call } kind;
    int dik = 0;
    std::function<void()> call;
};
inline Act Key(int dik) { return {Act::Key, dik, {}}; }
inline Act RightClick() { return {Act::RightClick, 0, {}}; }
inline Act LeftClick() { return {Act::LeftClick, 0, {}}; }
inline Act Call(std::function<void()> f) { return {Act::Call, 0, std::move(f)}; }

// Runs the program for `frames` frames with scene `scene` requested in frame 1
// in place of the opening (`before` runs just before that request). The acts
// of each frame run, then `each` sees the frame before it is run (from frame 2
// on, after the frame before was presented). The probe, when given, is told each frame's number.
kit::HeadlessBackend* RunScene(int scene, uint64_t frames, const std::multimap<uint64_t, Act>& acts,
                               std::function<void(kit::HeadlessBackend&, uint64_t)> each = {},
                               std::function<void()> before = {}, SoundProbe* probe = nullptr);

// A picture of the data build loaded as the back plane's type (empty when
// missing).
struct Picture {
    explicit Picture(const std::string& file);
    CFastPlane plane;
};

// True when every non-key pixel of src's rectangle (sx, sy, w, h) shows at
// (x, y) of the last presented frame.
bool Shows(const kit::HeadlessBackend& b, const CFastPlane& src, int sx, int sy, int w, int h, int x, int y);

// Which transition a scene exit started, told from the frame presented as
// the exit ran (the old picture) and the one after it (phase 16): 19 the
// diagonal wipe, 25 the blinds, 54 a cross-fade, -1 when nothing changed.
int GuessEffect(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after);

}  // namespace test
