// The head-up display's digits read over the five boss fights, on the real
// data: each boss stands where its stage puts it, behind the score and the
// time, and every pixel of a digit's face must stand out by WCAG's 4.5 : 1
// from each pixel beside it that is not face, in the frames as presented.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CErrorLog.h"
#include "CManagedObject.h"
#include "CPlayerBase.h"
#include "CSpriteChara.h"
#include "TargetList.h"
#include "support/Contrast.h"
#include "support/GameHarness.h"
#include "support/SceneProbe.h"
#include "support/StageRunFixture.h"

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr uint32_t kClear = 0xFFFFFFFFu;  // a keyed pixel of a digit

// A digit sprite of the head-up set as the screen shows it.
struct Glyph {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xRRGGBB, kClear where keyed
    uint32_t At(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? kClear : px[y * w + x]; }
    // A digit's face: whatever of it is lighter than mid grey; its rim is the rest.
    bool Face(int x, int y) const {
        const uint32_t c = At(x, y);
        return c != kClear && test::Luminance(c) >= 0.18;
    }
};

Glyph ReadGlyph(int sprite) {
    Glyph g;
    SpriteTable* t = g_app->m_SpriteCharaList.GetSprites(2);
    if (!t || sprite >= t->Count() || t->sprites[sprite].frames.empty()) return g;
    const SpriteFrame& f = t->sprites[sprite].frames[0];
    g.w = f.rect.right - f.rect.left;
    g.h = f.rect.bottom - f.rect.top;
    const uint32_t key = f.plane->GetColorKeyPixel();
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const int sx = f.rect.left + x, sy = f.rect.top + y;
            g.px.push_back(f.plane->GetPixel(sx, sy) == key ? kClear : f.plane->GetPixelARGB(sx, sy) & 0xFFFFFF);
        }
    return g;
}

// A place of the display where one of `first` .. `first` + 9 may be drawn.
struct Slot {
    int x, y, first;
};

std::vector<Slot> Slots() {
    std::vector<Slot> s;
    for (int i = 0; i < 10; ++i) s.push_back({120 + 32 * i, 8, 1});   // score
    for (int i = 0; i < 8; ++i) s.push_back({480 + 18 * i, 8, 42});   // time bonus
    return s;
}

struct Fight {
    size_t digits = 0, overBoss = 0;  // digits found, and those over the boss
    double worst = 100.0;
    std::string where;
    bool saved = false;
};

// Which glyph the frame shows at (x, y): every opaque pixel of it there.
int GlyphAt(const std::vector<uint32_t>& fr, const std::vector<Glyph>& glyphs, const Slot& s) {
    for (int n = 0; n < 10; ++n) {
        const Glyph& g = glyphs[s.first + n];
        bool all = g.w > 0;
        for (int y = 0; all && y < g.h; ++y)
            for (int x = 0; all && x < g.w; ++x)
                if (g.At(x, y) != kClear) all = fr[(s.y + y) * kScreenW + s.x + x] == g.At(x, y);
        if (all) return s.first + n;
    }
    return -1;
}

void ReadDigits(kit::HeadlessBackend& b, const std::vector<Glyph>& glyphs, const KitRect& boss, uint64_t frame,
                int stage, Fight& fight) {
    const std::vector<uint32_t>& fr = b.LastFrame();
    for (const Slot& s : Slots()) {
        const int n = GlyphAt(fr, glyphs, s);
        if (n < 0) continue;  // a place left blank, or a white frame
        const Glyph& g = glyphs[n];
        ++fight.digits;
        if (s.x < boss.right && boss.left < s.x + g.w && s.y < boss.bottom && boss.top < s.y + g.h) ++fight.overBoss;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                if (!g.Face(x, y)) continue;
                const uint32_t face = fr[(s.y + y) * kScreenW + s.x + x];
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = s.x + x + dx, sy = s.y + y + dy;
                        if (g.Face(x + dx, y + dy) || sx < 0 || sy < 0 || sx >= kScreenW || sy >= kScreenH) continue;
                        const double r = test::Contrast(face, fr[sy * kScreenW + sx]);
                        if (r >= fight.worst) continue;
                        fight.worst = r;
                        std::ostringstream m;
                        m << "frame " << frame << ", sprite " << n << " at (" << sx << ", " << sy << "): 0x" << std::hex
                          << face << " beside 0x" << fr[sy * kScreenW + sx];
                        fight.where = m.str();
                        if (r < 4.5 && !fight.saved) {
                            fight.saved = true;
                            b.SaveLastFrame(std::string(TOLV_BINARY_DIR) + "/unreadable-hud-stage" +
                                            std::to_string(stage + 1) + ".bmp");
                        }
                    }
            }
    }
}

TEST(StageHud, ScoreAndTimeDigitsReadOverEveryBoss) {
    for (int stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        test::TempDir dir("hud");
        if (!test::LinkGameData()) GTEST_SKIP() << "the game's data has not been built";
        std::vector<std::string> errors;
        CErrorLog::SetObserver([&](const std::string& line) { errors.push_back(line); });
        std::vector<Glyph> glyphs;
        Fight fight;
        test::RunOptions o;
        // The boss slides in from frame 160 and fights from 240: through its
        // idle wait, its first attacks and the hurt poses the shots give it.
        o.maxFrames = 720;
        o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
            if (f == 1) return test::StartNewGame(stage);
            if (test::SceneNumber() != 2 + stage) return;
            if (glyphs.empty())
                for (int n = 0; n < 52; ++n) glyphs.push_back(ReadGlyph(n));
            if (CPlayerBase* p = g_app->GetPlayer()) p->m_bInvincible = 1;
            b.SetKey(test::kZ, true);
            CGameObject* boss = g_app->m_lpBoss;
            if (!boss || f % 2) return;
            int w = 0, h = 0;
            boss->GetSize(&w, &h);
            const KitRect at{boss->m_nX, boss->m_nY, boss->m_nX + w, boss->m_nY + h};
            ReadDigits(b, glyphs, at, f - 1, stage, fight);
        };
        test::RunGame(o);
        CErrorLog::SetObserver(nullptr);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        TargetList::Clear();

        std::printf("stage %d boss: %zu digits read, %zu over the boss, worst %.2f : 1 (%s)\n", stage + 1,
                    fight.digits, fight.overBoss, fight.worst, fight.where.c_str());
        EXPECT_GE(fight.worst, 4.5) << fight.where;
        // The fight was seen: the time over the boss in most of its frames;
        // the last boss stands 60 pixels down, clear of the display.
        if (stage < 4) {
            EXPECT_GT(fight.overBoss, 1000u);
        }
        EXPECT_GT(fight.digits, 2000u);
        for (const std::string& line : errors) ADD_FAILURE() << line;
    }
}

}  // namespace
