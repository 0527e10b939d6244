// Sprite definitions, the sprite list and the animation cursor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CFastPlane.h"
#include "CSpriteChara.h"
#include "CSpriteCharaList.h"

namespace {

namespace fs = std::filesystem;

// A 4x2 RGB565 picture: top row red, green, magenta (key), blue; bottom row white.
std::string WritePicture(const fs::path& dir) {
    // The 24-bit BMP is built byte by byte, so the expected pixels don't depend on any image
    // writer. Its size is 14 + 40 header bytes plus 24 pixel bytes, 78 in total.
    std::vector<uint8_t> f = {'B', 'M'};
    // BMP fields are little-endian, so the low byte goes first: 54 becomes 36 00 00 00 in hex.
    auto p32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.push_back(v >> (8 * i) & 255); };
    auto p16 = [&](uint32_t v) { f.push_back(v & 255); f.push_back(v >> 8 & 255); };
    p32(14 + 40 + 24); p32(0); p32(14 + 40);
    // The positive height of 2 means rows are stored bottom up. A row is 4 pixels of 3 bytes, 12
    // in total; that is already a multiple of 4, so no row padding is written.
    p32(40); p32(4); p32(2); p16(1); p16(24); p32(0); p32(24); p32(0); p32(0); p32(0); p32(0);
    auto px = [&](int r, int g, int b) { f.push_back(b); f.push_back(g); f.push_back(r); };
    for (int i = 0; i < 4; ++i) px(255, 255, 255);                       // bottom row first
    px(255, 0, 0); px(0, 255, 0); px(255, 0, 255); px(0, 0, 255);
    fs::path file = dir / "sheet.bmp";
    // The stream is a temporary, so it is flushed and closed when this statement ends, before a
    // caller opens the returned path.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
    return file.string();
}

// Gives each test its own folder, named after the test, with the small picture already in it.
// Tests running at the same time therefore don't overwrite or delete one another's files.
struct SpriteDir : ::testing::Test {
    fs::path dir;
    std::string picture;
    void SetUp() override {
        dir = fs::path(TOLV_BINARY_DIR) / ("gfx_sprite_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
        picture = WritePicture(dir);
        CFastPlane::SetDisplayType(3);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode keeps line ends as given, so the mixed "\n" and "\r\n" in a definition reach the
    // parser unchanged.
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Mixes the accepted spellings: commas or blanks between numbers, "#" and ";" comments,
    // indentation, a blank line and a CRLF. Frame numbers run picture, x, y, width, height, then
    // optionally x and y offset, kind and repeat count. Pose 2 has no frames on purpose.
    std::string Good() {
        return "# a test set\n"
               "image 0 \"" + picture + "\"\r\n"
               "\n"
               "sprite 0\n"
               "  frame 0, 0, 0, 1, 1\n"
               "  frame 0 1 0 1 1  -2 3  0 2\n"
               "sprite 1\n"
               "; pose 1: the key pixel and the white row\n"
               "frame 0 2 0 2 1 0 0 1\n"
               "sprite 2\n";
    }
};

}  // namespace

TEST_F(SpriteDir, LoadsPosesFramesAndRepeats) {
    CSpriteChara set;
    ASSERT_EQ(set.Load(Write("good.ini", Good())), 0);
    ASSERT_EQ(set.GetSpriteCount(), 3);
    SpriteTable* t = set.GetTable();
    ASSERT_EQ(t->sprites[0].frames.size(), 3u);  // one frame plus one repeated twice
    const SpriteFrame& f1 = t->sprites[0].frames[1];
    EXPECT_EQ(f1.rect.left, 1);
    // The right edge is exclusive: x 1 plus width 1 gives 2.
    EXPECT_EQ(f1.rect.right, 2);
    EXPECT_EQ(f1.ox, -2);
    EXPECT_EQ(f1.oy, 3);
    // A repeat is stored as a further copy of the frame, so index 2 has the same rectangle as
    // index 1.
    EXPECT_EQ(t->sprites[0].frames[2].rect.left, 1);
    EXPECT_EQ(t->sprites[1].frames[0].kind, 1);
    EXPECT_TRUE(t->sprites[2].frames.empty());
    ASSERT_NE(f1.plane, nullptr);
    // The image statement names no key, so magenta applies: 255, 0, 255 packs to 0xF81F in RGB565.
    EXPECT_EQ(f1.plane->GetColorKeyPixel(), 0xF81Fu);
}

TEST_F(SpriteDir, BadDefinitionsGiveTheirCodes) {
    // The texts separate malformed statements (syntax) from well-formed ones with unusable values
    // (range, picture, frame outside). For "outside picture", x 3 plus width 2 ends at 5, past the
    // picture's width of 4.
    struct { const char* name; std::string text; int code; } cases[] = {
        {"unknown statement", "picture 0 \"x.bmp\"\n", CSpriteChara::kErrSyntax},
        {"unquoted file", "image 0 x.bmp\n", CSpriteChara::kErrSyntax},
        {"open quote", "image 0 \"x.bmp\n", CSpriteChara::kErrSyntax},
        {"bad number", "image 0 \"" + picture + "\"\nsprite 0\nframe 0 0 0 1 x\n", CSpriteChara::kErrSyntax},
        {"one offset", "image 0 \"" + picture + "\"\nsprite 0\nframe 0 0 0 1 1 5\n", CSpriteChara::kErrSyntax},
        {"bad key", "image 0 \"" + picture + "\" key 1 2\n", CSpriteChara::kErrSyntax},
        {"key range", "image 0 \"" + picture + "\" key 1 2 256\n", CSpriteChara::kErrRange},
        {"image 16", "image 16 \"" + picture + "\"\n", CSpriteChara::kErrRange},
        {"pose skipped", "sprite 1\n", CSpriteChara::kErrRange},
        {"zero width", "image 0 \"" + picture + "\"\nsprite 0\nframe 0 0 0 0 1\n", CSpriteChara::kErrRange},
        {"repeat 0", "image 0 \"" + picture + "\"\nsprite 0\nframe 0 0 0 1 1 0 0 0 0\n", CSpriteChara::kErrRange},
        {"kind 4", "image 0 \"" + picture + "\"\nsprite 0\nframe 0 0 0 1 1 0 0 4\n", CSpriteChara::kErrRange},
        {"frame before pose", "image 0 \"" + picture + "\"\nframe 0 0 0 1 1\n", CSpriteChara::kErrNoPicture},
        {"undeclared picture", "image 0 \"" + picture + "\"\nsprite 0\nframe 1 0 0 1 1\n", CSpriteChara::kErrNoPicture},
        {"missing picture", "image 0 \"nowhere.bmp\"\nsprite 0\n", CSpriteChara::kErrPicture},
        {"outside picture", "image 0 \"" + picture + "\"\nsprite 0\nframe 0 3 0 2 1\n", CSpriteChara::kErrFrameOutside},
        {"too many frames", "image 0 \"" + picture + "\"\nsprite 0\n" + [] {
             std::string s;
             // 300 lines of 1000 repeats ask for 300,000 frames, so the limit has to count repeats
             // and not just statements.
             for (int i = 0; i < 300; ++i) s += "frame 0 0 0 1 1 0 0 0 1000\n";
             return s;
         }(), CSpriteChara::kErrTooLarge},
    };
    for (auto& c : cases) {
        CSpriteChara set;
        EXPECT_EQ(set.Load(Write("bad.ini", c.text)), c.code) << c.name;
        // A failed load leaves nothing behind, even where valid poses came before the error, as in
        // "missing picture" with its "sprite 0".
        EXPECT_EQ(set.GetSpriteCount(), 0) << c.name;
        EXPECT_FALSE(set.IsLoaded());
    }
    CSpriteChara set;
    EXPECT_EQ(set.Load((dir / "absent.ini").string()), CSpriteChara::kErrNotFound);
    int line = -1;
    SpriteDefinition def;
    EXPECT_EQ(CSpriteChara::ParseDefinition("sprite 0\n\n# c\nsprite 2\n", def, &line), CSpriteChara::kErrRange);
    EXPECT_EQ(line, 4);
}

TEST_F(SpriteDir, KeyNoneAndOwnKey) {
    CSpriteChara set;
    // One file is declared twice with different keys, which shows that the key belongs to the
    // image entry and not to the file.
    ASSERT_EQ(set.Load(Write("k.ini", "image 0 \"" + picture + "\" key none\nimage 1 \"" + picture +
                                          "\" key 255 0 0\nsprite 0\nframe 0 0 0 4 2\nframe 1 0 0 4 2\n")), 0);
    CSpriteCursor cur;
    cur.SetTable(set.GetTable());
    CFastPlane screen;
    screen.Create(4, 2, 3);
    screen.SetFillColor(PackRGB(0, 0, 0));
    // Draws frame 0 from picture 0 and steps to frame 1, so the next draw uses picture 1.
    ASSERT_EQ(cur.DrawAndAdvance(&screen, 0, 0), 0);
    EXPECT_EQ(screen.GetPixel(2, 0), 0xF81Fu);  // keying off: magenta drawn
    // Without this, the red pixel of the first draw would still be at (0, 0) and hide whether the
    // second draw skipped it.
    screen.Clear();
    ASSERT_EQ(cur.DrawAndAdvance(&screen, 0, 0), 0);
    EXPECT_EQ(screen.GetPixel(0, 0), 0u);       // red is this picture's key
    EXPECT_EQ(screen.GetPixel(2, 0), 0xF81Fu);
}

TEST_F(SpriteDir, CursorSelectAdvanceAndDraw) {
    CSpriteChara set;
    ASSERT_EQ(set.Load(Write("good.ini", Good())), 0);
    CSpriteCursor cur;
    EXPECT_EQ(cur.CurrentFrame(), nullptr);
    cur.Advance();  // no table: harmless
    cur.SetTable(set.GetTable());
    EXPECT_EQ(cur.GetSelected(), 0);
    cur.Advance();
    EXPECT_EQ(cur.GetFrameIndex(), 1);
    cur.Select(0);                      // same pose: frame kept
    EXPECT_EQ(cur.GetFrameIndex(), 1);
    cur.Advance();
    cur.Advance();                      // 3 frames: wraps
    EXPECT_EQ(cur.GetFrameIndex(), 0);
    // Moves off frame 0 first; otherwise the reset by the next Select could not be seen.
    cur.Advance();
    cur.Select(1);                      // other pose: frame 0
    EXPECT_EQ(cur.GetFrameIndex(), 0);
    cur.Select(2);                      // empty pose
    EXPECT_EQ(cur.CurrentFrame(), nullptr);
    // With no frames there is nothing to wrap around, and the index has to stay at 0.
    cur.Advance();
    EXPECT_EQ(cur.GetFrameIndex(), 0);
    cur.Select(99);
    EXPECT_EQ(cur.CurrentFrame(), nullptr);

    CFastPlane screen;
    screen.Create(8, 8, 3);
    cur.Select(0);
    cur.SetOffset(1, 1);
    cur.SetFrameIndex(1);
    // frame 1: green pixel at offset (-2, 3), plus the cursor offset (1, 1)
    EXPECT_EQ(cur.DrawAndAdvance(&screen, 4, 2), 0);
    // x is 4 + 1 - 2 = 3 and y is 2 + 1 + 3 = 6.
    EXPECT_EQ(screen.GetPixel(3, 6), 0x07E0u);
    EXPECT_EQ(cur.GetFrameIndex(), 2);
    // clipped away by the extra clip, still advances
    KitRect clip{0, 0, 1, 1};
    // The clip covers just pixel (0, 0) while the frame lands at (3, 6). Being clipped away still
    // counts as success, and the index wraps from 2 to 0.
    EXPECT_EQ(cur.DrawAndAdvance(&screen, 4, 2, &clip), 0);
    EXPECT_EQ(cur.GetFrameIndex(), 0);
    // hidden: draws nothing but advances
    screen.Clear();
    cur.SetVisible(false);
    EXPECT_FALSE(cur.IsVisible());
    cur.DrawAndAdvance(&screen, 0, 0);
    EXPECT_EQ(cur.GetFrameIndex(), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(screen.GetPixel(x, y), 0u);
    // the key pixel of pose 1 is skipped
    cur.SetVisible(true);
    cur.SetOffset(0, 0);
    // Pose 1 starts at x 2 of the sheet, so its magenta pixel falls on (0, 0) and the blue one on
    // (1, 0).
    cur.Select(1);
    cur.DrawAndAdvance(&screen, 0, 0);
    EXPECT_EQ(screen.GetPixel(0, 0), 0u);
    EXPECT_EQ(screen.GetPixel(1, 0), 0x001Fu);
    int ox, oy;
    cur.GetOffset(ox, oy);
    EXPECT_EQ(ox, 0);
}

TEST_F(SpriteDir, ListLoadsOnFirstUseAndReleases) {
    std::string good = Write("good.ini", Good());
    CSpriteCharaList list;
    // Paths may be quoted or bare. The missing file is no error here, because a set is read when
    // it is first asked for.
    ASSERT_EQ(list.LoadListFromText("// sets\n\"" + good + "\"\n" + (dir / "missing.ini").string() + "\n"), 0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.GetEntry(0)->loaded);
    SpriteTable* t = list.GetSprites(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Count(), 3);
    EXPECT_EQ(list.GetSprites(0), t);  // loaded once
    ASSERT_NE(list.GetChara(0), nullptr);
    EXPECT_EQ(list.GetChara(0)->GetSpriteCount(), 3);
    EXPECT_EQ(list.GetSprites(1), nullptr);
    EXPECT_EQ(list.GetChara(1), nullptr);
    EXPECT_EQ(list.GetSprites(2), nullptr);
    EXPECT_EQ(list.GetSprites(-1), nullptr);
    // The pointer in t is not used after the release; callers have to ask the list again.
    EXPECT_EQ(list.ReleaseEntry(0), 0);
    EXPECT_FALSE(list.GetEntry(0)->loaded);
    EXPECT_NE(list.GetSprites(0), nullptr);  // loads again
}
