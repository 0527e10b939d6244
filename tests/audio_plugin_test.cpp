// The music reader plug-in: found from the game's ".dll" name, refused cleanly
// when missing or not a shared object, and OGG music decoded whole or streamed
// through it (streamed music must give the same frames and loop without a gap).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "CAudioMixer.h"
#include "CBGMLoader.h"
#include "CErrorLog.h"
#include "CPCMReaderFactory.h"
#include "CSound.h"
#include "CStreamSound.h"
#include "Platform.h"
#include "PluginTrial.h"
#include "audio_fake_backend.h"
#include "support/GameHarness.h"

namespace {

const std::string kPlugin = std::string(TOLV_DATA_DIR) + "/plugin/sound.dll";

// An OGG Vorbis file of a sine tone, encoded from a generated WAVE.
std::string MakeOgg(const std::string& dir, const std::string& name, int rate, int channels, int frames) {
    std::vector<int> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s.push_back(static_cast<int>(std::sin(i * 0.05 * (c + 1)) * 12000));
    const std::string wav = dir + "/" + name + ".wav", ogg = dir + "/" + name + ".ogg";
    WriteFile(wav, MakeWave(rate, channels, 16, s));
    std::string cmd = "oggenc -Q -o '" + ogg + "' '" + wav + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    return ogg;
}

class AudioPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        backend = InstallAudioFakeBackend();
        CAudioMixer().SetVolume(1, 1.0);
        CSoundEngine::Get().SetFadeFactor(1, 1.0);
        dir = AudioTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    AudioFakeBackend* backend = nullptr;
    std::string dir;
};

TEST_F(AudioPlugin, TheGamesDllNameLoadsTheSharedObjectBesideIt) {
    EXPECT_EQ("data/plugin/sound.so", CPCMReaderFactory::PlatformPluginName("data/plugin/sound.dll"));
    EXPECT_EQ("./sound.so", CPCMReaderFactory::PlatformPluginName("SOUND.DLL").substr(0, 2) + "sound.so");
    CPCMReaderFactory f;
    ASSERT_EQ(0, f.AddPlugin(kPlugin));
    EXPECT_EQ(1, f.GetPluginCount());
}

TEST_F(AudioPlugin, MissingBrokenOrForeignPlugInsAreRefused) {
    CPCMReaderFactory f;
    EXPECT_EQ(CPCMReaderFactory::kPluginNotLoaded, f.AddPlugin(dir + "/nothing/sound.dll"));
    WriteFile(dir + "/sound.so", "MZ this is not an ELF shared object\n");
    EXPECT_EQ(CPCMReaderFactory::kPluginNotLoaded, f.AddPlugin(dir + "/sound.dll"));
    WriteFile(dir + "/empty.so", "");
    EXPECT_EQ(CPCMReaderFactory::kPluginNotLoaded, f.AddPlugin(dir + "/empty.dll"));
    // A real shared object that is not ours.
    for (const char* lib : {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6"}) {
        if (std::ifstream(lib)) {
            EXPECT_EQ(CPCMReaderFactory::kPluginNoEntry, f.AddPlugin(lib));
            break;
        }
    }
    EXPECT_EQ(0, f.GetPluginCount());
}

// Each of these used to reach the loader, and the cut ones killed the game
// with SIGBUS inside dlopen.
TEST_F(AudioPlugin, CutOrStrangePlugInsAreRefusedBeforeTheyAreMapped) {
    std::ifstream in(TOLV_DATA_DIR "/plugin/sound.so", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 12000u);
    std::vector<std::string> logged;
    SetDebugObserver([&](const std::string& line) { logged.push_back(line); });
    CPCMReaderFactory f;
    // 100 bytes keep the ELF header but cut the program headers.
    for (size_t cut : {size_t{100}, size_t{4700}, size_t{9000}, size_t{12000}}) {
        const std::string name = dir + "/cut" + std::to_string(cut);
        WriteFile(name + ".so", whole.substr(0, cut));
        logged.clear();
        EXPECT_EQ(CPCMReaderFactory::kPluginNotLoaded, f.AddPlugin(name + ".dll")) << cut;
        ASSERT_EQ(1u, logged.size()) << cut;
        EXPECT_NE(std::string::npos, logged[0].find(name + ".so was not loaded")) << logged[0];
    }
    // A FIFO in its place must not hold the game in open(), and is turned
    // away as what it is (its size of 0 would turn it away all the same).
    ASSERT_EQ(0, mkfifo((dir + "/fifo.so").c_str(), 0600));
    logged.clear();
    EXPECT_EQ(CPCMReaderFactory::kPluginNotLoaded, f.AddPlugin(dir + "/fifo.dll"));
    ASSERT_EQ(1u, logged.size());
    EXPECT_NE(std::string::npos, logged[0].find("fifo.so was not loaded: not a regular file")) << logged[0];
    SetDebugObserver(nullptr);
    EXPECT_EQ(0, f.GetPluginCount());
    // The whole file beside them still loads.
    WriteFile(dir + "/whole.so", whole);
    EXPECT_EQ(0, f.AddPlugin(dir + "/whole.dll"));
}

// Plug-ins that crash or hang as they load or as they read, or end the
// process unasked, are tried apart and refused with the line a missing one
// gets; the real one still loads behind them.
TEST_F(AudioPlugin, PlugInsThatCrashOrHangWhenTriedAreRefused) {
    const std::string bad = std::string(TOLV_BINARY_DIR) + "/test-plugins/";
    struct Case {
        const char* name;
        const char* why;  // in the line
        int limitMs;       // 0: the usual
    } cases[] = {
        {"crash_on_load", "crashed", 0},
        {"crash_on_read", "crashed", 0},
        {"exit_on_load", "was not loaded", 0},
        // A hang is waited out; a short limit keeps the test short.
        {"hang_on_load", "did not end within 300 ms", 300},
    };
    std::vector<std::string> logged;
    SetDebugObserver([&](const std::string& line) { logged.push_back(line); });
    CPCMReaderFactory f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        SetPluginTrialLimit(c.limitMs);
        EXPECT_EQ(CPCMReaderFactory::kPluginNotLoaded, f.AddPlugin(bad + c.name + ".dll"));
        SetPluginTrialLimit(0);
        ASSERT_EQ(1u, logged.size());
        EXPECT_NE(std::string::npos, logged[0].find(bad + c.name + ".so was not loaded: ")) << logged[0];
        EXPECT_NE(std::string::npos, logged[0].find(c.why)) << logged[0];
    }
    SetDebugObserver(nullptr);
    EXPECT_EQ(0, f.GetPluginCount());
    EXPECT_EQ(0, f.AddPlugin(kPlugin));
    EXPECT_EQ(1, f.GetPluginCount());
}

// Whether the process is gone (or only waits to be collected by whoever
// took it in), looked at until limit.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    for (;;) {
        std::ifstream in(stat);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (!in || close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z') return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A plug-in that starts a process as it loads: whether its trial then fails
// or runs out of time, nothing it started is left once the trial is over.
TEST_F(AudioPlugin, NothingAPlugInStartsOutlivesItsTrial) {
    const std::string plugin = std::string(TOLV_BINARY_DIR) + "/test-plugins/fork_on_load.dll";
    const std::string childFile = dir + "/child";
    setenv("BAD_PLUGIN_CHILD_FILE", childFile.c_str(), 1);
    for (bool hang : {false, true}) {
        SCOPED_TRACE(hang ? "the trial hangs" : "the trial fails");
        std::remove(childFile.c_str());
        if (hang) setenv("BAD_PLUGIN_THEN_HANG", "1", 1);
        SetPluginTrialLimit(hang ? 300 : 0);
        CPCMReaderFactory f;
        SetDebugObserver([](const std::string&) {});
        EXPECT_EQ(CPCMReaderFactory::kPluginNotLoaded, f.AddPlugin(plugin));
        SetDebugObserver(nullptr);
        SetPluginTrialLimit(0);
        unsetenv("BAD_PLUGIN_THEN_HANG");
        std::ifstream in(childFile);
        pid_t child = 0;
        ASSERT_TRUE(in >> child);
        ASSERT_GT(child, 0);
        const bool ended = EndsWithin(child, std::chrono::seconds(10));
        if (!ended) kill(child, SIGKILL);
        EXPECT_TRUE(ended);
    }
    unsetenv("BAD_PLUGIN_CHILD_FILE");
}

// The whole game with a plug-in that would crash it as soon as the opening
// demo's music plays: it plays on without the music.
TEST(AudioPluginGame, ThePlugInThatCrashesWhenTriedLeavesTheGameWithoutMusic) {
    test::TempDir dir("plugin-game");
    if (!std::filesystem::exists(std::string(TOLV_DATA_DIR) + "/interface")) GTEST_SKIP() << "the game's data is not built";
    for (const auto& e : std::filesystem::directory_iterator(TOLV_DATA_DIR)) {
        if (e.path().filename() == "plugin") continue;
        std::filesystem::create_directories("data");
        std::filesystem::create_directory_symlink(e.path(), "data" / e.path().filename());
    }
    std::filesystem::create_directories("data/plugin");
    std::filesystem::copy_file(std::string(TOLV_BINARY_DIR) + "/test-plugins/crash_on_read.so", "data/plugin/sound.so");
    std::vector<std::string> debug, errors;
    SetDebugObserver([&](const std::string& line) { debug.push_back(line); });
    CErrorLog::SetObserver([&](const std::string& line) { errors.push_back(line); });
    uint64_t last = 0;
    test::RunOptions o;
    o.maxFrames = 90;
    o.script = [&](kit::HeadlessBackend&, uint64_t f) { last = f; };
    test::RunGame(o);
    SetDebugObserver(nullptr);
    CErrorLog::SetObserver(nullptr);
    EXPECT_GE(last, 80u);
    auto any = [](const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(any(debug, "data/plugin/sound.so was not loaded: it crashed when tried"));
    EXPECT_TRUE(any(errors, "CAudioManager::BGMLoadで、BGMNo(4)の読み込みに失敗"));
}

TEST_F(AudioPlugin, WithoutThePlugInOggFailsWhileWaveStillPlays) {
    const std::string ogg = MakeOgg(dir, "tone", 44100, 2, 4000);
    ASSERT_FALSE(ogg.empty());
    WriteFile(dir + "/w.wav", MakeWave(44100, 1, 16, std::vector<int>(100, 3000)));
    for (bool stream : {false, true}) {
        CBGMLoader bgm;
        bgm.LoadListFromText(ogg + "\n" + dir + "/w.wav\n");
        bgm.SetStreaming(stream);
        bgm.GetReaderFactory()->AddPlugin(dir + "/absent.dll");
        EXPECT_EQ(nullptr, bgm.GetSound(0));
        EXPECT_EQ(1, bgm.PlayBGM(0));
        EXPECT_EQ(0, bgm.PlayBGM(1));
        EXPECT_EQ(3000, backend->Render(1)[0]);
        bgm.StopBGM();
    }
}

TEST_F(AudioPlugin, OggDecodesWholeAndStreamsTheSameFrames) {
    // Half the mixer's rate, mono: the stream is converted as it plays.
    const std::string ogg = MakeOgg(dir, "tone", 22050, 1, 30000);
    ASSERT_FALSE(ogg.empty());
    CPCMReaderFactory f;
    ASSERT_EQ(0, f.AddPlugin(kPlugin));
    CSound whole;
    ASSERT_EQ(0, whole.Load(ogg, &f));
    EXPECT_NEAR(60000, whole.GetFrames(), 4);
    whole.Play();
    auto expect = backend->Render(60000);
    whole.Stop();
    backend->Render(CSoundInterface::kRampFrames + 1);
    double energy = 0;
    for (int16_t v : expect) energy += std::abs(v);
    EXPECT_GT(energy / expect.size(), 3000);

    CStreamSound stream;
    ASSERT_EQ(0, stream.Open(ogg, f));
    stream.Play();
    std::vector<int16_t> got;
    for (int i = 0; i < 60000 / 1470 + 1; ++i) {  // a 30 fps game's frames of audio
        auto part = backend->Render(1470);
        got.insert(got.end(), part.begin(), part.end());
    }
    got.resize(expect.size());
    ASSERT_EQ(expect.size(), got.size());
    long differ = 0;
    for (size_t i = 0; i < got.size(); ++i) differ += got[i] != expect[i];
    EXPECT_EQ(0, differ);
    EXPECT_FALSE(stream.IsPlaying());  // not looping: it has ended
}

TEST_F(AudioPlugin, StreamedMusicLoopsWithoutAGap) {
    const int frames = 20000;  // shorter than the stream's ring, so it wraps often
    const std::string ogg = MakeOgg(dir, "loop", 44100, 2, frames);
    ASSERT_FALSE(ogg.empty());
    CBGMLoader bgm;
    ASSERT_EQ(0, bgm.GetReaderFactory()->AddPlugin(kPlugin));
    bgm.LoadListFromText(ogg + "\n" + ogg + "\n");
    bgm.SetStreaming(false);
    CSoundInterface* whole = bgm.GetSound(0);
    ASSERT_NE(nullptr, whole);
    bgm.SetStreaming(true);
    ASSERT_NE(nullptr, bgm.GetSound(1));
    auto* sound = static_cast<CSound*>(whole);
    const long n = sound->GetFrames();
    ASSERT_EQ(frames, n);
    sound->Play();
    auto one = backend->Render(static_cast<int>(n));
    backend->Render(1);
    ASSERT_FALSE(sound->IsPlaying());

    EXPECT_EQ(0, bgm.PlayBGM(1));
    std::vector<int16_t> got;
    for (int i = 0; i < 5 * n / 1470; ++i) {
        auto part = backend->Render(1470);
        got.insert(got.end(), part.begin(), part.end());
    }
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(one[i % one.size()], got[i]) << i;
    EXPECT_TRUE(bgm.GetSound(1)->IsPlaying());
    bgm.StopBGM();
}

}  // namespace
