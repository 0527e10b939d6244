// What a player hears: the meter against the reference tones of loudness
// metering, then every scene's output through the game's own mixer on the
// real data, at the volume settings the game plays with. Each scene must
// sit near -23 LUFS, all of them within 6 LU of each other, and nothing may
// reach full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CEnemyBase.h"
#include "CManagedObject.h"
#include "CPlayerBase.h"
#include "CSceneBase.h"
#include "TargetList.h"
#include "support/GameHarness.h"
#include "support/Loudness.h"
#include "support/SceneProbe.h"

namespace {

// A 1 kHz tone on both channels, in pieces of (dBFS, seconds).
std::vector<int16_t> Tone(const std::vector<std::pair<double, double>>& pieces) {
    std::vector<int16_t> out;
    size_t n = 0;
    for (auto [db, seconds] : pieces) {
        const double a = 32768.0 * std::pow(10.0, db / 20);
        const size_t frames = static_cast<size_t>(std::lround(seconds * 44100));
        for (size_t i = 0; i < frames; ++i, ++n) {
            const auto s = static_cast<int16_t>(std::lround(a * std::sin(2 * 3.14159265358979323846 * 1000.0 * n / 44100)));
            out.push_back(s);
            out.push_back(s);
        }
    }
    return out;
}

TEST(LoudnessMeter, MeasuresTheReferenceTones) {
    // The gating cases of loudness metering's conformance tones: quiet
    // and silent stretches around a steady tone change nothing.
    struct Case {
        std::vector<std::pair<double, double>> pieces;
        double lufs;
    } cases[] = {
        {{{-23, 20}}, -23.0},
        {{{-33, 20}}, -33.0},
        {{{-36, 10}, {-23, 60}, {-36, 10}}, -23.0},
        {{{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}, -23.0},
        {{{-26, 20}, {-20, 20.1}, {-26, 20}}, -23.0},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> pcm = Tone(c.pieces);
        test::LoudnessMeter m;
        // Fed in uneven pieces, as frames deliver them.
        for (size_t at = 0; at < pcm.size() / 2;) {
            const size_t n = std::min<size_t>(1470 + at % 7, pcm.size() / 2 - at);
            m.Add(pcm.data() + 2 * at, n);
            at += n;
        }
        EXPECT_NEAR(m.Integrated(), c.lufs, 0.1) << c.pieces.size() << " pieces from " << c.pieces[0].first;
    }
    test::LoudnessMeter one;
    const std::vector<int16_t> tone = Tone({{-23, 1}});
    one.Add(tone.data(), tone.size() / 2);
    EXPECT_NEAR(one.MomentaryMax(), -23.0, 0.1);
    EXPECT_TRUE(std::isinf(test::LoudnessMeter().Integrated()));
}

class SceneMixes : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::make_unique<test::TempDir>("mix");
        if (!test::LinkGameData()) GTEST_SKIP() << "the game's data has not been built";
    }
    void TearDown() override {
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        TargetList::Clear();
        dir.reset();
    }
    // Hands what the mixer made since the last call to the meters named.
    void Measure(kit::HeadlessBackend& b, std::initializer_list<std::string> names) {
        const std::vector<int16_t>& pcm = b.CapturedAudio();
        for (const std::string& n : names) meters[n].Add(pcm.data(), pcm.size() / 2);
        b.ClearCapturedAudio();
    }

    std::unique_ptr<test::TempDir> dir;
    std::map<std::string, test::LoudnessMeter> meters;
};

TEST_F(SceneMixes, EverySceneSitsNearMinus23LufsAndWithin6LuOfTheOthers) {
    // One game as a player plays it: the opening watched through, a while in
    // the title with the cursor moved, stage 1 shot through to its boss's
    // fall (the craft kept alive and powered up, so the fight runs its course
    // before the time runs out), the result, then the other stages cleared
    // quickly into the ending and the name entry.
    std::vector<int> scenes;
    std::map<int, int> visits;
    uint64_t since = 0;
    test::RunOptions o;
    o.maxFrames = 60000;
    o.setup = [](kit::HeadlessBackend& b) { b.CaptureAudio(true); };
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        // What the mixer made while the clock waited after the frame before
        // belongs to the scene that frame ended in.
        const int scene = test::SceneNumber();
        if (scene >= 0 && (scenes.empty() || scenes.back() != scene)) {
            scenes.push_back(scene);
            ++visits[scene];
            since = f;
        }
        const bool firstVisit = visits[scene] == 1;
        CGameObject* boss = g_app->m_lpBoss;
        const bool fighting = boss && static_cast<CEnemyBase*>(boss)->m_bActivated;
        if (scene == 1) Measure(b, {"opening"});
        else if (scene == 0 && firstVisit) Measure(b, {"title"});
        else if (scene == 2 && fighting) Measure(b, {"stage 1", "boss fight"});
        else if (scene == 2) Measure(b, {"stage 1"});
        else if (scene == 7 && firstVisit) Measure(b, {"result"});
        else if (scene == 11) Measure(b, {"ending"});
        else b.ClearCapturedAudio();

        for (auto& k : b.Input().keys) k = 0;
        const uint64_t t = f - since;
        if (scene == 0 && firstVisit) {
            b.SetKey(test::kDown, t == 150 || t == 350);
            b.SetKey(test::kUp, t == 200 || t == 400);
            b.SetKey(test::kEnter, t == 600);
        } else if (scene == 0) {
            b.RequestClose();
        } else if (scene >= 2 && scene <= 6) {
            CPlayerBase* p = g_app->GetPlayer();
            if (p) p->m_bInvincible = 1;
            // Powered up, as a player is by the boss, and using the special
            // attack whenever the gauge allows.
            if (t == 1) g_app->m_nShotPower = 2;
            b.SetKey(test::kZ, true);
            if (fighting && p) {
                p->SetPos(100, 150);
                b.SetKey(test::kC, t % 60 == 0);
            } else {
                b.SetKey(test::kUp, (t / 45) % 2 == 0);
                b.SetKey(test::kDown, (t / 45) % 2 == 1);
            }
            // Only the first stage is measured; the others fall quickly.
            if (scene > 2 && fighting && boss->m_nState == eState_Active && boss->m_nLife > 3) boss->m_nLife = 3;
        } else if (scene == 10) {
            b.SetKey(test::kEnter, t > 200 && f % 8 == 0);
        }
    };
    test::RunGame(o);
    std::string path;
    for (int s : scenes) path += std::to_string(s) + " ";
    ASSERT_EQ(path, "1 0 2 7 3 7 4 7 5 7 6 7 11 10 0 ");

    // Game over, as the stage opens it after the last life of stage 1.
    test::RunOptions g;
    g.maxFrames = 420;
    g.setup = [](kit::HeadlessBackend& b) { b.CaptureAudio(true); };
    g.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 1) {
            g_app->m_nStage = 0;
            test::Switcher()->ChangeScene(8);
        }
        if (f > 1 && test::SceneNumber() == 8) Measure(b, {"game over"});
        else b.ClearCapturedAudio();
    };
    test::RunGame(g);

    double lo = 100, hi = -100;
    for (const char* name : {"opening", "title", "stage 1", "boss fight", "result", "game over", "ending"}) {
        ASSERT_TRUE(meters.count(name)) << name << " was never heard";
        const test::LoudnessMeter& m = meters[name];
        const double lufs = m.Integrated();
        std::printf("%-10s %6.1f LUFS  loudest 400 ms %6.1f LUFS  peak %6.1f dBFS  over %5.1f s\n", name, lufs,
                    m.MomentaryMax(), 20 * std::log10(std::max(1, m.Peak()) / 32768.0), m.Seconds());
        RecordProperty(name, std::to_string(lufs));
        EXPECT_GT(m.Seconds(), 5.0) << name;
        EXPECT_NEAR(lufs, -23.0, 3.0) << name;
        EXPECT_LT(m.Peak(), 32767) << name << " reaches full scale";
        lo = std::min(lo, lufs);
        hi = std::max(hi, lufs);
    }
    EXPECT_LE(hi - lo, 6.0);
}

}  // namespace
