// The sound kit on a hand-driven backend: WAVE reading and rate conversion,
// playing, stopping, looping and volumes in the mix, master level and fades,
// the effect list's request countdowns, the music list, CD audio.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "CAudioEventLog.h"
#include "CAudioMixer.h"
#include "CBGMLoader.h"
#include "CCDDA.h"
#include "CDataFile.h"
#include "CPCMReaderFactory.h"
#include "CRateConverter.h"
#include "CSEList.h"
#include "CSound.h"
#include "CSoundEngine.h"
#include "CSoundList.h"
#include "CWaveReader.h"
#include "Platform.h"
#include "audio_fake_backend.h"

namespace {

// Appends what conv makes of n frames, in exactly the room it asks for.
void Convert(CRateConverter& conv, const int16_t* in, long n, std::vector<int16_t>& out) {
    const size_t at = out.size();
    out.resize(at + 2 * static_cast<size_t>(conv.OutputFrames(n)));
    EXPECT_EQ((out.size() - at) / 2, static_cast<size_t>(conv.Process(in, n, out.data() + at)));
}

// A WAVE header claiming frames frames of 8-bit mono, followed by them.
std::string Wave8(int rate, size_t frames) {
    std::string w = MakeWave(rate, 1, 8, {}) + std::string(frames, '\x80');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) w[at + i] = static_cast<char>((v >> (8 * i)) & 255);
    };
    put32(4, static_cast<uint32_t>(36 + frames));
    put32(40, static_cast<uint32_t>(frames));
    return w;
}

class AudioKit : public ::testing::Test {
protected:
    void SetUp() override {
        backend = InstallAudioFakeBackend();
        CAudioMixer().SetVolume(1, 1.0);
        CSoundEngine::Get().SetFadeFactor(1, 1.0);
        CAudioEventLog::Clear();
        CAudioEventLog::Enable(true);
        dir = AudioTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { CAudioEventLog::Enable(false); }

    // A constant-level stereo sound of n frames.
    static std::vector<int16_t> Dc(long n, int16_t v) { return std::vector<int16_t>(static_cast<size_t>(n) * 2, v); }
    std::string WaveFile(const std::string& name, long frames, int level = 10000) {
        std::vector<int> s(static_cast<size_t>(frames) * 2, level);
        std::string path = dir + "/" + name;
        WriteFile(path, MakeWave(44100, 2, 16, s));
        return path;
    }

    AudioFakeBackend* backend = nullptr;
    std::string dir;
};

TEST(AudioWave, ReadsTheCommonFormatsAndConvertsToTheMixerRate) {
    struct Case {
        int rate, channels, bits;
        std::vector<int> samples;
        std::vector<int16_t> first;  // first converted stereo frames
        long frames;                 // converted length
    } cases[] = {
        {44100, 2, 16, {1000, -1000, 2000, -2000}, {1000, -1000, 2000, -2000}, 2},
        {44100, 1, 16, {300, -300}, {300, 300, -300, -300}, 2},
        {44100, 1, 8, {128 + 64, 128 - 64}, {64 * 256, 64 * 256, -64 * 256, -64 * 256}, 2},
        // Half the rate: every other output frame is the midpoint (the last
        // source frame waits for the next block to interpolate towards).
        {22050, 1, 16, {0, 1000, 2000}, {0, 0, 500, 500, 1000, 1000, 1500, 1500}, 4},
    };
    for (const Case& c : cases) {
        CWaveReader reader;
        ASSERT_EQ(0, reader.Open(MakeWave(c.rate, c.channels, c.bits, c.samples)));
        CRateConverter conv;
        conv.Configure(reader.Rate(), reader.Channels());
        std::vector<int16_t> block(64), out;
        long n = reader.Read(block.data(), 16);
        Convert(conv, block.data(), n, out);
        ASSERT_EQ(static_cast<size_t>(c.frames) * 2, out.size()) << c.rate << " " << c.bits;
        EXPECT_EQ(c.first, out);
    }
}

TEST(AudioWave, ConversionInPiecesMatchesOneGo) {
    std::vector<int16_t> src(3001);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<int16_t>(std::sin(i * 0.01) * 20000);
    for (int rate : {8000, 22050, 32000, 48000}) {
        CRateConverter whole, pieces;
        whole.Configure(rate, 1);
        pieces.Configure(rate, 1);
        std::vector<int16_t> a, b;
        Convert(whole, src.data(), static_cast<long>(src.size()), a);
        for (size_t at = 0; at < src.size(); at += 7) {
            const long n = static_cast<long>(std::min<size_t>(7, src.size() - at));
            EXPECT_LE(pieces.OutputFrames(n), CRateConverter::MaxOutputFrames(rate, n));
            Convert(pieces, src.data() + at, n, b);
        }
        EXPECT_EQ(a, b) << rate;
        // What a whole sound is sized by before it is converted.
        EXPECT_EQ(a.size() / 2, CRateConverter::StreamFrames(rate, src.size())) << rate;
    }
}

TEST(AudioWave, RejectsOrTrimsMalformedFiles) {
    const std::string good = MakeWave(44100, 2, 16, {1, 2, 3, 4, 5, 6});
    CWaveReader r;
    EXPECT_EQ(CWaveReader::kNotRiff, r.Open("RIFX" + good.substr(4)));
    EXPECT_EQ(CWaveReader::kNotRiff, r.Open(good.substr(0, 11)));
    EXPECT_EQ(CWaveReader::kUnsupported, r.Open(MakeWave(44100, 2, 24, {})));
    EXPECT_EQ(CWaveReader::kNoFormat, r.Open(good.substr(0, 12) + good.substr(36)));  // data without fmt
    EXPECT_EQ(CWaveReader::kNoData, r.Open(good.substr(0, 36)));
    // A data chunk cut short is read up to the last whole frame present.
    ASSERT_EQ(0, r.Open(good.substr(0, good.size() - 3)));
    EXPECT_EQ(2, r.TotalFrames());
    std::string zeroRate = good;
    zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
    EXPECT_EQ(CWaveReader::kUnsupported, r.Open(zeroRate));
}

TEST(AudioWave, RefusesRatesAndSizesNoRealSoundHas) {
    CWaveReader r;
    for (int rate : {1, 999, 384001}) EXPECT_EQ(CWaveReader::kUnsupported, r.Open(Wave8(rate, 10))) << rate;
    for (int rate : {1000, 384000}) EXPECT_EQ(CWaveReader::kOk, r.Open(Wave8(rate, 10))) << rate;
    // At the mixer's own rate a frame converts to one: the cap is exact.
    const size_t capFrames = kit::kMaxDecodedSoundBytes / 4;
    EXPECT_EQ(CWaveReader::kOk, r.Open(Wave8(44100, capFrames)));
    EXPECT_EQ(CWaveReader::kTooLarge, r.Open(Wave8(44100, capFrames + 1)));
    // A small file at the slowest rate would convert to 44 times its frames.
    EXPECT_EQ(CWaveReader::kTooLarge, r.Open(Wave8(1000, 400000)));
}

// Frames from memory; it may report its length, hide it, misstate it, never
// end, or fail the way an allocation inside a decoder does.
class ScriptedReader : public CPCMReader {
public:
    enum Mode { Honest, Hidden, ClaimsLess, ClaimsMore, Endless, Throws };
    ScriptedReader(int rate, std::vector<int16_t> frames, Mode mode) : m_nRate(rate), m_Data(std::move(frames)), m_eMode(mode) {}
    int Rate() const override { return m_nRate; }
    int Channels() const override { return 1; }
    long TotalFrames() const override {
        const long n = static_cast<long>(m_Data.size());
        switch (m_eMode) {
            case Honest: return n;
            case ClaimsLess: return n / 3;
            case ClaimsMore: return n * 3;
            default: return -1;
        }
    }
    long Read(int16_t* out, long frames) override {
        if (m_eMode == Throws) throw std::bad_alloc();
        long n = 0;
        for (; n < frames && (m_eMode == Endless || m_nPos < m_Data.size()); ++n) out[n] = m_Data[m_nPos++ % m_Data.size()];
        return n;
    }
    int Rewind() override {
        m_nPos = 0;
        return 0;
    }

private:
    int m_nRate;
    std::vector<int16_t> m_Data;
    Mode m_eMode;
    size_t m_nPos = 0;
};

TEST(AudioWave, DecodingGivesTheSameSoundHoweverTheReaderStatesItsLength) {
    std::vector<int16_t> src(20000);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<int16_t>(std::sin(i * 0.003) * 20000);
    for (int rate : {8000, 44100, 48000}) {
        CRateConverter conv;
        conv.Configure(rate, 1);
        std::vector<int16_t> want;
        Convert(conv, src.data(), static_cast<long>(src.size()), want);
        for (auto mode : {ScriptedReader::Honest, ScriptedReader::Hidden, ScriptedReader::ClaimsLess,
                          ScriptedReader::ClaimsMore}) {
            ScriptedReader reader(rate, src, mode);
            std::vector<int16_t> got;
            ASSERT_EQ(0, CSound::Decode(reader, got)) << rate << " " << mode;
            EXPECT_EQ(want, got) << rate << " " << mode;
        }
    }
}

TEST(AudioWave, EndlessOrFailingDecodesAreFailedLoadsNotExceptions) {
    const struct {
        ScriptedReader::Mode mode;
        int rc;
    } cases[] = {{ScriptedReader::Endless, CDataFile::kTooLarge}, {ScriptedReader::Throws, CDataFile::kNoMemory}};
    for (const auto& c : cases) {
        ScriptedReader reader(1000, std::vector<int16_t>(100, 5), c.mode);
        std::vector<int16_t> got{1, 2};
        EXPECT_EQ(c.rc, CSound::Decode(reader, got)) << c.mode;
        EXPECT_TRUE(got.empty());
    }
}

TEST_F(AudioKit, PlayRendersTheSoundAtItsVolumeAndEndsOnItsLastFrame) {
    CSound s;
    s.SetPCM(Dc(1000, 10000), "dc");
    EXPECT_EQ(0, backend->m_nStarts);
    s.Play();
    EXPECT_EQ(1, backend->m_nStarts);  // the mixer goes to the backend on first play
    EXPECT_TRUE(s.IsPlaying());
    auto a = backend->Render(999);
    EXPECT_EQ(10000, a[0]);
    EXPECT_EQ(10000, a[2 * 998 + 1]);
    EXPECT_TRUE(s.IsPlaying());
    auto b = backend->Render(2);
    EXPECT_EQ(10000, b[0]);
    EXPECT_EQ(0, b[2]);
    EXPECT_FALSE(s.IsPlaying());

    s.SetVolume(-600);  // -6 dB: about half
    s.Play();
    EXPECT_NEAR(5012, backend->Render(1)[0], 2);
    s.SetVolume(-10000);
    EXPECT_EQ(0, backend->Render(1)[0]);
    s.SetVolume(-20000);
    EXPECT_EQ(-10000, s.GetVolume());
}

TEST_F(AudioKit, LoudMixesBendTowardsFullScaleInsteadOfClipping) {
    CSound a, b, c;
    a.SetPCM(Dc(100, 20000), "a");
    b.SetPCM(Dc(100, 20000), "b");
    c.SetPCM(Dc(100, -30000), "c");
    a.Play();
    b.Play();
    auto loud = backend->Render(1);  // 40000 summed
    EXPECT_GT(loud[0], 30000);
    EXPECT_LT(loud[0], 32767);
    c.Play();
    auto mixed = backend->Render(1);  // 10000: below the knee, untouched
    EXPECT_EQ(10000, mixed[0]);
    a.Stop();
    b.Stop();
    backend->Render(2000);
    c.Play();
    auto single = backend->Render(1);  // a single loud sound bends a little
    EXPECT_LT(single[0], -24576);
    EXPECT_GT(single[0], -32767);
}

TEST_F(AudioKit, PlayWhilePlayingRestartsAndLoopingJoinsEndToStart) {
    std::vector<int16_t> ramp;
    for (int i = 0; i < 100; ++i) ramp.insert(ramp.end(), {static_cast<int16_t>(i), static_cast<int16_t>(i)});
    CSound s;
    s.SetPCM(ramp, "ramp");
    s.Play();
    backend->Render(40);
    s.Play();
    EXPECT_EQ(0, backend->Render(1)[0]);
    s.SetLoop(true);
    auto out = backend->Render(250);  // frames 1..99, then 0..99, 0..50
    for (int i = 0; i < 250; ++i) ASSERT_EQ((i + 1) % 100, out[2 * i]) << i;
    EXPECT_TRUE(s.IsPlaying());
}

// A mono file at the mixer's rate is held as its one channel and plays on
// both sides exactly as its stereo conversion would, to the end and looped.
TEST_F(AudioKit, MonoSoundsAreHeldAsOneChannelAndPlayOnBothSides) {
    std::vector<int> ramp;
    for (int i = 0; i < 300; ++i) ramp.push_back(i * 97 - 14000);
    WriteFile(dir + "/mono.wav", MakeWave(44100, 1, 16, ramp));
    CSound mono;
    ASSERT_EQ(0, mono.Load(dir + "/mono.wav"));
    EXPECT_EQ(1, mono.GetChannels());
    EXPECT_EQ(300, mono.GetFrames());
    std::vector<int16_t> stereo;
    for (int v : ramp) stereo.insert(stereo.end(), {static_cast<int16_t>(v), static_cast<int16_t>(v)});
    CSound reference;
    reference.SetPCM(stereo, "stereo");
    EXPECT_EQ(2, reference.GetChannels());
    std::vector<int16_t> heard[2];
    for (int k = 0; k < 2; ++k) {
        CSound& s = k == 0 ? mono : reference;
        s.SetLoop(true);
        s.Play();
        heard[k] = backend->Render(450);
        s.SetLoop(false);
        auto tail = backend->Render(200);  // the rest of the second round, then silence
        heard[k].insert(heard[k].end(), tail.begin(), tail.end());
        EXPECT_FALSE(s.IsPlaying());
    }
    EXPECT_EQ(heard[0], heard[1]);
    EXPECT_EQ(ramp[149], heard[0][2 * 449]);
    EXPECT_EQ(heard[0][2 * 449], heard[0][2 * 449 + 1]);
}

TEST_F(AudioKit, StopRampsDownOver25msAndRewinds) {
    CSound s;
    s.SetPCM(Dc(44100, 20000), "dc");
    s.Play();
    backend->Render(100);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    auto out = backend->Render(CSoundInterface::kRampFrames + 10);
    EXPECT_EQ(20000, out[0]);
    EXPECT_NEAR(10000, out[2 * (CSoundInterface::kRampFrames / 2)], 30);
    for (int i = 1; i < CSoundInterface::kRampFrames; ++i) ASSERT_LE(out[2 * i], out[2 * (i - 1)]);
    EXPECT_EQ(0, out[2 * CSoundInterface::kRampFrames]);
    EXPECT_EQ(1102, CSoundInterface::kRampFrames);
    s.Play();  // rewound: the first frame again
    EXPECT_EQ(20000, backend->Render(1)[0]);
}

TEST_F(AudioKit, WaveOutputLevelAndFadesScaleTheWholeMix) {
    CSound s;
    s.SetPCM(Dc(44100 * 3, 10000), "dc");
    s.SetLoop(true);
    s.Play();
    CAudioMixer mixer;
    EXPECT_EQ(0, mixer.SetVolume(3, 0.6, 0));  // the CD line is kept, not applied
    EXPECT_DOUBLE_EQ(0.6, mixer.GetVolume(3));
    EXPECT_EQ(10000, backend->Render(1)[0]);
    mixer.SetVolume(1, 0.5, 0);
    EXPECT_EQ(5000, backend->Render(1)[0]);
    mixer.SetVolume(1, 1.0, 0);

    CVolumeFader fader;
    fader.FadeOut(1, 1000);
    backend->AdvanceMs(500);
    kit::RunFrameTickers();
    EXPECT_NEAR(5000, backend->Render(1)[0], 20);
    backend->AdvanceMs(600);
    kit::RunFrameTickers();
    EXPECT_FALSE(fader.IsFading(1));
    EXPECT_EQ(0, backend->Render(1)[0]);
    fader.FadeIn(1, 200);
    EXPECT_EQ(0, backend->Render(1)[0]);
    backend->AdvanceMs(100);
    kit::RunFrameTickers();
    EXPECT_NEAR(5000, backend->Render(1)[0], 300);
    fader.FadeOut(1, 10000);
    fader.StopFade(1);
    EXPECT_EQ(10000, backend->Render(1)[0]);

    auto ev = CAudioEventLog::Events();
    int fades = 0;
    for (auto& e : ev) fades += e.kind == AudioEvent::Fade;
    EXPECT_EQ(4, fades);
}

// The effect list over frames: each element of `script` is what the game does
// in one frame; the result is the frames in which the effect started.
class AudioSEList : public AudioKit {
protected:
    void SetUp() override {
        AudioKit::SetUp();
        WaveFile("short.wav", 2000);  // 45 ms: over before two 30 fps frames pass
        WaveFile("long.wav", 44100);
        ASSERT_EQ(0, list.LoadListFromText("// effects\n" + dir + "/short.wav\n\n" + dir + "/long.wav\n" + dir +
                                           "/missing.wav\n"));
        list.SetDelay(3);
    }
    // Runs a frame: the requests, then Update after "presenting", then the frame's time.
    void Frame(const std::function<void()>& requests) {
        kit::AdvanceFrame();
        requests();
        list.Update();
        backend->AdvanceMicros(33333);
    }
    std::vector<uint64_t> Starts(const std::string& file) {
        std::vector<uint64_t> frames;
        for (auto& e : CAudioEventLog::Events())
            if (e.kind == AudioEvent::Play && e.name == dir + "/" + file) frames.push_back(e.frame);
        return frames;
    }
    uint64_t F(int k) { return base + static_cast<uint64_t>(k); }
    CSEList list;
    uint64_t base = kit::CurrentFrame() + 1;
};

TEST_F(AudioSEList, RepeatsWithinTheDelaySoundOnce) {
    EXPECT_EQ(5, CSEList().GetDelay());
    // Frames 0, 1, 2 absorb; frame 3 starts again: the long one only when silent.
    for (int f = 0; f < 4; ++f) {
        Frame([&] {
            list.RequestIfSilent(1);
            list.Request(0);
            list.Request(0);
        });
    }
    EXPECT_EQ((std::vector<uint64_t>{F(0), F(3)}), Starts("short.wav"));
    EXPECT_EQ((std::vector<uint64_t>{F(0)}), Starts("long.wav"));
    // Once the long one has ended, the silent-only request starts it again.
    for (int f = 0; f < 30; ++f) Frame([] {});
    Frame([&] { list.RequestIfSilent(1); });
    EXPECT_EQ((std::vector<uint64_t>{F(0), F(34)}), Starts("long.wav"));
}

TEST_F(AudioSEList, FlushStartsAtOnceAndClearsTheCountdowns) {
    Frame([&] {
        list.RequestIfSilent(1);
        list.Flush();
        EXPECT_EQ(0, list.GetCountdown(1));
        EXPECT_TRUE(list.GetSound(1)->IsPlaying());
        list.RequestIfSilent(1);  // audible: dropped
        EXPECT_EQ(0, list.GetCountdown(1));
    });
    EXPECT_EQ((std::vector<uint64_t>{F(0)}), Starts("long.wav"));
    Frame([&] {
        list.Request(1);  // arms again and restarts at the end of the frame
        EXPECT_EQ(3, list.GetCountdown(1));
    });
    EXPECT_EQ((std::vector<uint64_t>{F(0), F(1)}), Starts("long.wav"));
}

TEST_F(AudioSEList, RequestsClearTheLoopFlagAndBadNumbersAreHarmless) {
    list.GetSound(0)->SetLoop(true);
    list.RequestIfSilent(0);
    EXPECT_FALSE(list.GetSound(0)->IsLoop());
    // The missing file gives an empty sound; outside the list there is none.
    ASSERT_NE(nullptr, list.GetSound(2));
    EXPECT_TRUE(list.GetSound(2)->IsEmpty());
    EXPECT_EQ(nullptr, list.GetSound(3));
    EXPECT_EQ(nullptr, list.GetSound(-1));
    list.Request(3);
    list.RequestIfSilent(-1);
    Frame([&] { list.Request(2); });
    EXPECT_FALSE(list.GetSound(2)->IsPlaying());
}

TEST_F(AudioKit, SoundListGivesNoSoundForAFileThatDoesNotLoad) {
    WaveFile("a.wav", 10);
    CSoundList list;
    WriteFile(dir + "/1hz.wav", MakeWave(1, 1, 16, std::vector<int>(1000, 3000)));
    WriteFile(dir + "/huge.wav", Wave8(1000, 400000));
    list.LoadListFromText(dir + "/a.wav\n" + dir + "/none.wav\n" + dir + "/1hz.wav\n" + dir + "/huge.wav\n");
    ASSERT_NE(nullptr, list.GetSound(0));
    EXPECT_EQ(10, list.GetSound(0)->GetFrames());
    for (int n : {1, 2, 3, 4}) EXPECT_EQ(nullptr, list.GetSound(n)) << n;
    std::vector<int> codes;
    for (auto& e : CAudioEventLog::Events()) {
        if (e.kind == AudioEvent::Load) codes.push_back(e.value);
    }
    // A failing file is tried once; an impossible rate or size is refused.
    EXPECT_EQ((std::vector<int>{0, CDataFile::kNotFound, CPCMReaderFactory::kOpenFailed, CDataFile::kTooLarge}), codes);
}

// Sounds decoded ahead are what a later load takes over, and they load as
// they would have without it; a file that changed or went away in between
// is loaded anew.
TEST_F(AudioKit, PrefetchedSoundsLoadWhatADirectLoadWould) {
    const std::string a = WaveFile("a.wav", 10, 1000);
    WaveFile("b.wav", 20);
    WaveFile("gone.wav", 5);
    WriteFile(dir + "/huge.wav", Wave8(1000, 400000));
    CSoundList list;
    list.LoadListFromText(dir + "/a.wav\n" + dir + "/b.wav\n" + dir + "/gone.wav\n" + dir + "/huge.wav\n" + dir +
                          "/none.wav\n");
    for (int n = -1; n <= 5; ++n) list.Prefetch(n);
    CSound::SettlePrefetch();
    // a.wav now holds another level, yet looks as it did: only a load that
    // takes the decoded samples plays the first level.
    struct stat before {};
    ASSERT_EQ(stat(a.c_str(), &before), 0);
    WaveFile("a.wav", 10, 2000);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    WaveFile("b.wav", 30);
    std::remove((dir + "/gone.wav").c_str());
    ASSERT_NE(nullptr, list.GetSound(0));
    EXPECT_EQ(10, list.GetSound(0)->GetFrames());
    list.GetSound(0)->Play();
    EXPECT_EQ(1000, backend->Render(1)[0]);
    CSound direct;
    ASSERT_EQ(0, direct.Load(a));
    direct.Play();
    EXPECT_EQ(1000 + 2000, backend->Render(1)[0]);  // the new level, in its own load, beside the first
    ASSERT_NE(nullptr, list.GetSound(1));
    EXPECT_EQ(30, list.GetSound(1)->GetFrames());
    for (int n : {2, 3, 4}) EXPECT_EQ(nullptr, list.GetSound(n)) << n;
    std::vector<int> codes;
    for (auto& e : CAudioEventLog::Events()) {
        if (e.kind == AudioEvent::Load) codes.push_back(e.value);
    }
    EXPECT_EQ((std::vector<int>{0, 0, 0, CDataFile::kNotFound, CDataFile::kTooLarge, CDataFile::kNotFound}), codes);
}

TEST_F(AudioKit, MusicListLoopsTheCurrentMusicAndDoesNotRestartIt) {
    for (bool stream : {false, true}) {
        WaveFile("m0.wav", 500, 1000);
        WaveFile("m1.wav", 500, 2000);
        CBGMLoader bgm;
        bgm.LoadListFromText(dir + "/m0.wav\n" + dir + "/m1.wav\n" + dir + "/none.ogg\n");
        bgm.SetStreaming(stream);
        EXPECT_EQ(1, bgm.PlayBGM(2));
        EXPECT_EQ(1, bgm.PlayBGM(3));
        EXPECT_EQ(0, bgm.PlayBGM(0));
        auto out = backend->Render(300);
        EXPECT_EQ(1000, out[0]);
        CAudioEventLog::Clear();
        EXPECT_EQ(0, bgm.PlayBGM(0));  // current: not restarted
        EXPECT_TRUE(CAudioEventLog::Events().empty());
        out = backend->Render(1000);  // loops past its 500 frames without a gap
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(1000, out[2 * i]) << stream << " " << i;
        bgm.PlayBGM(1);  // the old music stops with its ramp, the new one starts
        out = backend->Render(1);
        EXPECT_GT(out[0], 2000);
        backend->Render(CSoundInterface::kRampFrames);
        EXPECT_EQ(2000, backend->Render(1)[0]);
        EXPECT_FALSE(bgm.GetSound(0)->IsPlaying());
        bgm.StopBGM();
        EXPECT_EQ(-1, bgm.GetCurrent());
        backend->Render(CSoundInterface::kRampFrames);
        EXPECT_EQ(0, backend->Render(1)[0]);
    }
}

TEST(AudioCD, OpenFailsAndEverythingElseIsHarmless) {
    CCDDA cd;
    EXPECT_NE(0, cd.Open(""));
    EXPECT_NE(0, cd.Open("D"));
    EXPECT_FALSE(cd.IsOpen());
    cd.SetLoopMode(1);
    EXPECT_EQ(1, cd.GetLoopMode());
    EXPECT_NE(0, cd.Play(2));
    EXPECT_EQ(0, cd.Stop());
    cd.Close();
}

}  // namespace
