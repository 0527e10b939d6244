// The audio manager over the real application object on the headless backend:
// the effect request rules over frames, the volume rule, the switch that turns
// sound off, the failure lines, CD-audio mode, and (end to end) that an effect
// requested in a frame starts once that frame has been presented.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CAppMain.h"
#include "CAudioEventLog.h"
#include "CErrorLog.h"
#include "CSoundEngine.h"
#include "CMainObjectBase.h"
#include "Platform.h"
#include "headless/HeadlessBackend.h"
#include "support/GameHarness.h"
#include "support/SceneProbe.h"
#include "audio_fake_backend.h"

namespace {

// Frames of 30 fps in microseconds.
constexpr uint64_t kFrameMicros = 33333;

class AudioManager : public ::testing::Test {
protected:
    static kit::HeadlessBackend* FreshBackend() {
        kit::HeadlessBackend* b = kit::InstallHeadlessBackend();
        CSoundEngine::Get().ForgetBackend();
        return b;
    }
    void SetUp() override {
        CAudioMixer().SetVolume(1, 1.0);
        CSoundEngine::Get().SetFadeFactor(1, 1.0);
        // 0 short (over within two frames), 1 long, 2 a file that is not there.
        WriteFile(dir.File("short.wav"), MakeWave(44100, 1, 16, std::vector<int>(2000, 8000)));
        WriteFile(dir.File("long.wav"), MakeWave(44100, 1, 16, std::vector<int>(44100, 8000)));
        WriteFile(dir.File("music.wav"), MakeWave(44100, 1, 16, std::vector<int>(4410, 8000)));
        const std::string sounds = "short.wav\n// comment\nlong.wav\nmissing.wav\n";
        am().GetSoundList()->LoadListFromText(sounds);
        am().GetSEList()->LoadListFromText(sounds);
        am().GetSEList()->SetDelay(3);
        am().GetBGMLoader()->LoadListFromText("music.wav\nlong.wav\nmissing.ogg\n");
        am().SetApp(&app);
        CErrorLog::SetObserver([this](const std::string& line) { logged.push_back(line); });
        CAudioEventLog::Clear();
        CAudioEventLog::Enable(true);
    }
    void TearDown() override {
        CErrorLog::SetObserver(nullptr);
        CAudioEventLog::Enable(false);
    }
    CAudioManager& am() { return app.m_AudioManager; }

    // One frame as the main loop runs it: pump, the game's requests, present,
    // the effect list's update, the frame's wait.
    void Frame(const std::function<void()>& requests) {
        kit::AdvanceFrame();
        requests();
        am().GetSEList()->Update();
        backend->SleepUntilMicro(backend->MicroTicks() + kFrameMicros);
    }
    std::vector<uint64_t> Plays(const std::string& file) {
        std::vector<uint64_t> frames;
        for (auto& e : CAudioEventLog::Events())
            if (e.kind == AudioEvent::Play && e.name == file) frames.push_back(e.frame - first);
        return frames;
    }
    std::vector<int> Volumes() {
        std::vector<int> v;
        for (auto& e : CAudioEventLog::Events())
            if (e.kind == AudioEvent::Volume) v.push_back(e.value);
        return v;
    }

    test::TempDir dir{"audio"};
    kit::HeadlessBackend* backend = FreshBackend();  // before the application object
    CAppMain app;
    std::vector<std::string> logged;
    uint64_t first = kit::CurrentFrame() + 1;
};

TEST_F(AudioManager, RepeatedEffectRequestsOverFrames) {
    struct Case {
        int se;
        bool restart;
        std::vector<uint64_t> starts;  // frames (from 0) in which the effect starts
    } cases[] = {
        {0, false, {0, 3}},  // ended by frame 3: SEPlay starts it again
        {1, false, {0}},     // still audible in frame 3: absorbed
        {1, true, {0, 3}},   // SEPlayRestart restarts it
    };
    for (const Case& c : cases) {
        CAudioEventLog::Clear();
        first = kit::CurrentFrame() + 1;
        for (int f = 0; f < 4; ++f)
            Frame([&] { EXPECT_EQ(0, c.restart ? am().SEPlayRestart(c.se) : am().SEPlay(c.se)); });
        EXPECT_EQ(c.starts, Plays(c.se ? "long.wav" : "short.wav")) << c.se << " " << c.restart;
        for (int f = 0; f < 40; ++f) Frame([] {});  // let everything fall silent
    }
}

TEST_F(AudioManager, FlushStartsAtOnceAndLeavesNothingArmed) {
    Frame([&] {
        am().SEPlay(1);
        am().SEFlush();
        EXPECT_TRUE(am().GetSEList()->GetSound(1)->IsPlaying());
        EXPECT_EQ(0, am().GetSEList()->GetCountdown(1));
    });
    Frame([&] { am().SEPlay(1); });         // audible: dropped
    Frame([&] { am().SEPlayRestart(1); });  // arms again, restarts at the frame's end
    EXPECT_EQ((std::vector<uint64_t>{0, 2}), Plays("long.wav"));
}

TEST_F(AudioManager, VolumeSettingsAndTheFullSettingThatLeavesVolumeAlone) {
    struct Case {
        int setting, expect;
    } cases[] = {{6, -1333}, {0, -3333}, {9, -333}, {1, -3000}};
    for (const Case& c : cases) {
        CAudioEventLog::Clear();
        app.m_nSoundVolume = c.setting;
        app.m_nBGMVolume = c.setting;
        am().SELoad(0);
        am().SoundLoad(0);
        am().BGMLoad(0);
        EXPECT_EQ(std::vector<int>(3, c.expect), Volumes()) << c.setting;
    }
    CAudioEventLog::Clear();
    app.m_nSoundVolume = app.m_nBGMVolume = 10;
    am().SEPlay(0);
    am().SoundPlay(0);
    am().BGMPlay(0);
    EXPECT_TRUE(Volumes().empty());
    EXPECT_EQ(-3000, am().GetSEList()->GetSound(0)->GetVolume());  // untouched, not reset to full
}

TEST_F(AudioManager, MusicPlaysLoopedAndIsNotRestartedWhenCurrent) {
    backend->CaptureAudio(true);
    EXPECT_EQ(0, am().BGMPlay(0));
    Frame([] {});
    CAudioEventLog::Clear();
    EXPECT_EQ(0, am().BGMPlay(0));
    EXPECT_TRUE(Plays("music.wav").empty());
    EXPECT_EQ(std::vector<int>{-1333}, Volumes());  // but the setting is applied again
    for (int f = 0; f < 10; ++f) Frame([] {});       // past its 0.1 s: it loops
    EXPECT_TRUE(am().GetBGMLoader()->GetSound(0)->IsPlaying());
    const auto& out = backend->CapturedAudio();
    const int16_t level = out[2 * 100];
    EXPECT_NEAR(8000 * 0.2158, level, 3);
    for (size_t i = 200; i < out.size(); i += 2) ASSERT_EQ(level, out[i]) << i;  // no gap at the loop

    am().BGMFadeOut(1000);
    for (int f = 0; f < 15; ++f) Frame([] { kit::RunFrameTickers(); });
    kit::RunFrameTickers();  // the next pump, 500 ms on
    EXPECT_NEAR(0.5, CSoundEngine::Get().GetFadeFactor(1), 0.02);
    am().BGMVolumeReset();
    EXPECT_DOUBLE_EQ(1.0, CSoundEngine::Get().GetFadeFactor(1));
    EXPECT_EQ(0, am().BGMStop());
    EXPECT_FALSE(am().GetBGMLoader()->GetSound(0)->IsPlaying());
}

TEST_F(AudioManager, MissingEntriesLogOneLinePerCallAndPlayNothing) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, am().SEPlay(99));
    EXPECT_EQ(1, am().SEPlayRestart(-1));
    EXPECT_EQ(1, am().SoundPlay(3));
    EXPECT_EQ(1, am().SoundPlay(2));  // its file is missing: the sound list gives no sound
    EXPECT_EQ(1, am().BGMPlay(2));    // an OGG file with no reader
    EXPECT_EQ(1, am().BGMLoad(3));
    EXPECT_EQ(1, am().SoundStop(99));
    EXPECT_FALSE(am().IsSoundPlaying(99));
    EXPECT_EQ(0, am().SEPlay(2));  // the effect list's empty sound: nothing to log
    const std::string se = "CAudioManager::SEPlayで、SENo(99)の読み込みに失敗";
    EXPECT_EQ((std::vector<std::string>{se, se, se, "CAudioManager::SEPlayで、SENo(-1)の読み込みに失敗",
                                        "CAudioManager::SoundPlayで、SoundNo(3)の読み込みに失敗",
                                        "CAudioManager::SoundPlayで、SoundNo(2)の読み込みに失敗",
                                        "CAudioManager::BGMLoadで、BGMNo(2)の読み込みに失敗",
                                        "CAudioManager::BGMLoadで、BGMNo(3)の読み込みに失敗"}),
              logged);
    Frame([] {});
    EXPECT_TRUE(Plays("missing.wav").size() <= 1);
}

TEST_F(AudioManager, SoundOffDoesNothingAndLogsNothing) {
    app.m_bSoundEnable = 0;
    EXPECT_EQ(0, am().SEPlay(99));
    EXPECT_EQ(0, am().SEPlayRestart(0));
    EXPECT_EQ(0, am().SELoad(99));
    EXPECT_EQ(0, am().SoundPlay(99));
    EXPECT_EQ(0, am().SoundLoad(1));
    EXPECT_EQ(0, am().SoundStop(99));
    EXPECT_EQ(0, am().SEFlush());
    EXPECT_FALSE(am().IsSoundPlaying(0));
    Frame([] {});
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(CAudioEventLog::Events().empty());
    EXPECT_EQ(0, am().BGMPlay(0));  // music does not ask the sound switch
    EXPECT_EQ((std::vector<uint64_t>{0}), Plays("music.wav"));
    am().BGMStop();
}

TEST_F(AudioManager, CdAudioModeAndOtherModes) {
    std::vector<std::string> debug;
    SetDebugObserver([&](const std::string& line) { debug.push_back(line); });
    app.m_nBGMMode = 1;
    app.m_nBGMVolume = 6;
    EXPECT_EQ(0, am().BGMPlay(5));  // drive 0 (automatic) is never opened
    EXPECT_TRUE(debug.empty());
    EXPECT_DOUBLE_EQ(0.6, am().GetMixer()->GetVolume(3));
    EXPECT_EQ(1, am().GetCDDA()->GetLoopMode());
    app.m_SaveData.m_nCDDrive = 4;
    EXPECT_EQ(0, am().BGMLoad(0));
    EXPECT_EQ(0, am().BGMLoad(0));  // the same drive again: not reopened
    EXPECT_EQ((std::vector<std::string>{"CCDDA: no CD audio device D"}), debug);
    EXPECT_EQ(0, am().BGMStop());
    am().BGMFadeOut(500);
    am().BGMVolumeReset();
    auto ev = CAudioEventLog::Events();
    ASSERT_EQ(2u, ev.size());
    EXPECT_EQ(3, ev[0].value);  // the CD line's component
    EXPECT_TRUE(Plays("music.wav").empty());

    app.m_nBGMMode = 2;
    CAudioEventLog::Clear();
    EXPECT_EQ(0, am().BGMPlay(2));
    EXPECT_EQ(0, am().BGMLoad(99));
    EXPECT_EQ(0, am().BGMFadeIn(100));
    EXPECT_EQ(0, am().BGMStop());
    EXPECT_TRUE(CAudioEventLog::Events().empty());
    EXPECT_TRUE(logged.empty());
    SetDebugObserver(nullptr);
}

// End to end through the real main loop: an effect requested while frame t
// runs starts after frame t has been presented, stamped with frame t, and is
// heard from the first sample after that frame.
// Enabled once the main loop fills the sound lists and runs CSEList::Update.
TEST(AudioEndToEnd, AnEffectRequestedInAFrameStartsAfterItIsPresented) {
    test::TempDir dir("audio-e2e");
    test::WriteMinimalData();
    test::WriteFile("data/se.wav", MakeWave(44100, 1, 16, std::vector<int>(44100, 9000)));
    test::WriteFile("data/interface/sound_define.txt", "data/se.wav\n");
    CSoundEngine::Get().ForgetBackend();
    CAudioEventLog::Clear();
    CAudioEventLog::Enable(true);
    const uint64_t requestFrame = 10;
    kit::HeadlessBackend* hb = nullptr;
    uint64_t presentedAtPlay = 0, frameAtPlay = 0, frameOfRequest = 0;
    size_t samplesAtRequest = 0;
    CAudioEventLog::SetObserver([&](const AudioEvent& e) {
        if (e.kind == AudioEvent::Play && hb) {
            presentedAtPlay = hb->PresentedFrames();
            frameAtPlay = e.frame;
        }
    });
    test::RunOptions opt;
    opt.maxFrames = 20;
    opt.script = [&](kit::HeadlessBackend& b, uint64_t frame) {
        hb = &b;
        if (frame == 1) {
            // The mixer runs from here, so the frames before the request are
            // captured too and can be seen to be silent.
            CSoundEngine::Get().EnsureStarted();
            b.CaptureAudio(true);
        }
        if (frame != requestFrame) return;
        // In the pump at the top of the frame, like a menu command would.
        auto* app = static_cast<CAppMain*>(CMainObjectBase::GetThreadMain());
        app->m_AudioManager.SEPlay(0);
        app->m_AudioManager.SEPlay(0);
        frameOfRequest = kit::CurrentFrame() + 1;
        samplesAtRequest = b.CapturedAudio().size() / 2;
    };
    kit::HeadlessBackend* backend = test::RunGame(opt);
    CAudioEventLog::SetObserver(nullptr);
    CAudioEventLog::Enable(false);
    EXPECT_EQ(frameOfRequest, frameAtPlay);
    EXPECT_EQ(requestFrame, presentedAtPlay);  // frame t was already presented
    const auto& out = backend->CapturedAudio();
    const size_t frameSamples = 44100 / 30;
    ASSERT_GT(samplesAtRequest, frameSamples);
    ASSERT_GT(out.size() / 2, samplesAtRequest + frameSamples);
    // Silent through frame t's own time, sounding from the wait that ends it.
    for (size_t i = 0; i < 2 * samplesAtRequest; ++i) ASSERT_EQ(0, out[i]) << i;
    EXPECT_EQ(9000, out[2 * samplesAtRequest]);
    int starts = 0;
    for (auto& e : CAudioEventLog::Events()) starts += e.kind == AudioEvent::Play;
    EXPECT_EQ(1, starts);
}

// A music plug-in cut short and title voices at an impossible rate: the game
// says so and plays on to the title, without OGG music and without those voices.
TEST(AudioEndToEnd, ACutPlugInAndImpossibleVoicesLeaveTheGamePlaying) {
    std::ifstream in(TOLV_DATA_DIR "/plugin/sound.so", std::ios::binary);
    const std::string plugin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(plugin.size(), 4700u);
    test::TempDir dir("audio-damaged");
    test::WriteMinimalData();
    test::WriteFile("data/plugin/sound.so", plugin.substr(0, 4700));
    test::WriteFile("data/title.ogg", "OggS not really");
    test::WriteFile("data/interface/bgm_define.txt", "data/title.ogg\n");
    test::WriteFile("data/ok.wav", MakeWave(44100, 1, 16, std::vector<int>(100, 500)));
    test::WriteFile("data/1hz.wav", MakeWave(1, 1, 16, std::vector<int>(100000, 500)));
    std::string sounds;
    for (int n = 0; n < 46; ++n) sounds += n >= 14 && n <= 16 ? "data/1hz.wav\n" : "data/ok.wav\n";
    test::WriteFile("data/interface/sound_define.txt", sounds);
    std::vector<std::string> debug, errors;
    SetDebugObserver([&](const std::string& line) { debug.push_back(line); });
    CErrorLog::SetObserver([&](const std::string& line) { errors.push_back(line); });
    int lastScene = -1;
    test::RunOptions opt;
    opt.maxFrames = 90;
    opt.script = [&](kit::HeadlessBackend&, uint64_t) { lastScene = test::SceneNumber(); };
    test::RunGame(opt);
    SetDebugObserver(nullptr);
    CErrorLog::SetObserver(nullptr);
    EXPECT_EQ(0, lastScene);  // the title, running
    auto has = [](const std::vector<std::string>& lines, const std::string& text) {
        for (auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has(debug, "data/plugin/sound.so was not loaded"));
    for (int n = 14; n <= 16; ++n) {
        EXPECT_TRUE(has(errors, "CAudioManager::SoundPlayで、SoundNo(" + std::to_string(n) + ")の読み込みに失敗")) << n;
    }
    EXPECT_FALSE(has(errors, "SoundNo(17)"));
    EXPECT_TRUE(has(errors, "CAudioManager::BGMLoadで、BGMNo(0)の読み込みに失敗"));
}

}  // namespace
