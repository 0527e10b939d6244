// A stand-in backend for the sound tests: a clock advanced by hand that pulls
// the mixer for exactly the samples of the time that passes, and keeps them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Backend.h"
#include "CSoundEngine.h"

// Plays the part of a sound device without any hardware or real time. The mixer arrives through
// StartAudio, and from then on moving the clock pulls it for the stereo frames that fall due;
// Render pulls it directly and leaves the clock alone. Both paths append to the same capture
// buffer. The free functions below set a test up: they install the backend, build WAVE bytes in
// memory and write them into an emptied folder.
class AudioFakeBackend : public kit::Backend {
public:
    const char* Name() const override { return "audio-fake"; }
    bool CreateMainWindow(const std::string&, const std::string&, int, int) override { return true; }
    void DestroyMainWindow() override {}
    bool HasVideo() override { return false; }
    bool SetDisplayMode(bool, int) override { return true; }
    bool IsFullScreen() const override { return false; }
    int ScreenBpp() const override { return 16; }
    void Present(const void*, int, int, int, int) override {}
    void PumpEvents() override {}
    bool TakeCloseRequest() override { return false; }
    void PollInput(kit::InputState&) override {}
    uint64_t MicroTicks() override { return m_nMicros; }
    void SleepUntilMicro(uint64_t when) override {
        // A time already reached returns at once; otherwise the wait is a clock jump that also
        // renders its samples.
        if (when > m_nMicros) AdvanceMicros(when - m_nMicros);
    }
    int MessageBox(const std::string&, const std::string&, int) override { return kit::kIdOk; }
    bool StartAudio(kit::AudioSource* source) override {
        m_pSource = source;
        ++m_nStarts;
        return true;
    }
    void StopAudio() override { m_pSource = nullptr; }

    // Renders exactly `frames` frames now and keeps them.
    std::vector<int16_t> Render(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
        // With no source the buffer stays zero, so silence is still returned and captured.
        if (m_pSource && frames > 0) m_pSource->Mix(out.data(), frames);
        m_Captured.insert(m_Captured.end(), out.begin(), out.end());
        return out;
    }
    // Moves the clock on and renders the samples that fall due.
    void AdvanceMicros(uint64_t us) {
        // Subtracting running totals instead of converting each step keeps fractions from being
        // lost. At 44100 Hz, two steps of 33333 us give 1469 and then 1470 frames, where rounding
        // each alone would give 1469 twice.
        const uint64_t before = m_nMicros * kit::kAudioRate / 1000000;
        m_nMicros += us;
        const uint64_t after = m_nMicros * kit::kAudioRate / 1000000;
        Render(static_cast<int>(after - before));
    }
    void AdvanceMs(int ms) { AdvanceMicros(static_cast<uint64_t>(ms) * 1000); }

    kit::AudioSource* m_pSource = nullptr;
    int m_nStarts = 0;
    uint64_t m_nMicros = 0;
    std::vector<int16_t> m_Captured;
};

// Installs a fresh fake backend and returns it (the kit owns it).
inline AudioFakeBackend* InstallAudioFakeBackend() {
    auto b = std::make_unique<AudioFakeBackend>();
    // Taken before the move, which leaves b empty; the pointer is good only while the kit keeps
    // this backend.
    AudioFakeBackend* raw = b.get();
    kit::SetBackend(std::move(b));
    CSoundEngine::Get().ForgetBackend();
    return raw;
}

// A RIFF WAVE file of 16-bit (or 8-bit) integer PCM.
inline std::string MakeWave(int rate, int channels, int bits, const std::vector<int>& samples) {
    std::string data;
    for (int s : samples) {
        if (bits == 8) {
            // 8-bit WAVE samples are unsigned, so callers pass 128 for silence.
            data.push_back(static_cast<char>(s));
        } else {
            // Low byte first, in two's complement: -1000 becomes 24, 252.
            data.push_back(static_cast<char>(s & 255));
            data.push_back(static_cast<char>((s >> 8) & 255));
        }
    }
    auto le32 = [](std::string& o, uint32_t v) {
        for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>((v >> (8 * i)) & 255));
    };
    auto le16 = [](std::string& o, uint16_t v) {
        o.push_back(static_cast<char>(v & 255));
        o.push_back(static_cast<char>(v >> 8));
    };
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    le32(w, static_cast<uint32_t>(36 + data.size()));
    w += "WAVEfmt ";
    le32(w, 16);
    le16(w, 1);
    le16(w, static_cast<uint16_t>(channels));
    le32(w, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz 16-bit stereo gives 176400 and 4.
    le32(w, static_cast<uint32_t>(rate * channels * bits / 8));
    le16(w, static_cast<uint16_t>(channels * bits / 8));
    le16(w, static_cast<uint16_t>(bits));
    w += "data";
    le32(w, static_cast<uint32_t>(data.size()));
    return w + data;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder for one test's files.
inline std::string AudioTempDir(const std::string& name) {
    std::string dir = std::string(TOLV_BINARY_DIR) + "/audio_test_files/" + name;
    // Removing the folder first keeps files of an earlier run from being found by this one.
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) return "/tmp";
    return dir;
}
