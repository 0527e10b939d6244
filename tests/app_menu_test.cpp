// The menu bar, its commands and the dialogs they open, end to end on the
// headless backend; the net-ranking dialog uploads to a server on loopback.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "CAppMain.h"
#include "CErrorLog.h"
#include "CMyMenu.h"
#include "HttpPost.h"
#include "Platform.h"
#include "RankingServer.h"
#include "resource.h"
#include "support/GameHarness.h"
#include "support/LoopbackServer.h"

using kit::HeadlessBackend;
using test::RunOptions;

namespace {

// One run that posts a command at frame 3 and ends a few frames later.
HeadlessBackend* RunCommand(int command, std::vector<std::string> args = {},
                            std::function<void(HeadlessBackend&)> before = nullptr, uint64_t frames = 8) {
    RunOptions o;
    o.args = std::move(args);
    o.maxFrames = frames;
    // The hook runs in the same frame as the command but ahead of it, so dialogs and answers it
    // queues are waiting when the command needs them.
    o.script = [command, before](HeadlessBackend& b, uint64_t f) {
        if (f == 3) {
            if (before) before(b);
            b.PostCommand(command);
        }
    };
    return test::RunGame(o);
}

// savedata.dat with the given names in the first rows (others "SOTIKA").
std::string SaveDataWithNames(const std::vector<std::string>& names, int cdDrive = 0, int mp3Order = 0) {
    std::string d;
    // Writes four bytes, lowest first, whatever the byte order of the machine.
    auto i32 = [&](int32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    // The ranking is stored by column, each one a count of 10 followed by ten values, not as ten
    // whole rows.
    auto col = [&](auto value) {
        i32(10);
        for (int r = 0; r < 10; ++r) i32(value(r));
    };
    i32(1); d.push_back(1);
    i32(1); d.push_back(1);
    i32(0);
    i32(7);  // posted version: read, but the form always sends 0
    // The columns from here are version, character, style, score, names, level, stage and
    // checksum. Row 1 therefore reads 0, 1, 1, 499000, its name, 3, 1 and -1234567, the values the
    // upload test expects in the form.
    col([](int) { return 0; });
    col([](int r) { return r % 3; });
    col([](int r) { return r % 2; });
    col([](int r) { return 500000 - 1000 * r; });
    i32(10);
    for (int r = 0; r < 10; ++r) {
        // Names are ended by a zero byte and carry no length, so the size of the file varies with
        // them. That is why tests find later fields by counting from the end.
        d += r < static_cast<int>(names.size()) ? names[static_cast<size_t>(r)] : "SOTIKA";
        d.push_back(0);
    }
    col([](int r) { return 4 - r % 5; });
    col([](int r) { return r % 5; });
    col([](int r) { return -r * 1234567; });
    // The drive starts 33 bytes before the end: its own 4, then 25 bytes of the fields on the next
    // line, then 4 for the decoder order. A field added after this point moves the offsets used in
    // the dialog tests.
    i32(cdDrive);
    i32(2); i32(0); d.push_back(1); i32(0); i32(0); i32(9); i32(10);
    i32(mp3Order);
    return d;
}

// The reverse of the i32 writer above. The caller makes sure four bytes lie at that offset, as the
// index is not checked. The cast to uint8_t keeps bytes from 0x80 up from spreading their sign
// over the higher bits.
int32_t IntAt(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

// The first blank line ends the headers, and 4 is the length of that separator. A request without
// one yields an empty body.
std::string BodyOf(const std::string& request) {
    size_t at = request.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : request.substr(at + 4);
}

// The pointer leads into the caller's vector and holds only as long as that does; null when no
// control has the id.
const kit::Control* Find(const std::vector<kit::Control>& controls, int id) {
    for (const kit::Control& c : controls) {
        if (c.tmpl.id == id) return &c;
    }
    return nullptr;
}

// Points the upload at a loopback server for one test.
struct ServerSetting {
    // The port goes to the upload only. The link text leaves it out, so the expected strings do
    // not depend on which port the loopback server got.
    explicit ServerSetting(int port) {
        RankingServer s;
        s.host = "127.0.0.1";
        s.port = port;
        s.resultsUrl = "http://127.0.0.1/servlet/hoge";
        SetRankingServer(s);
    }
    // Puts the default server back and clears the simulated startup error, also when a failed
    // ASSERT leaves the test early. The tests that expect the default address rely on this.
    ~ServerSetting() {
        SetRankingServer(RankingServer{"ranking.tolvernquist.invalid", 80, "http://ranking.tolvernquist.invalid/servlet/hoge"});
        SetRankingSocketStartupError(0);
    }
};

TEST(AppMenu, TheWindowCarriesTheMenu) {
    test::TempDir dir("menubar");
    test::WriteMinimalData();
    // None of the items checked below has command 0; the run is only needed to get the window and
    // its menu.
    HeadlessBackend* b = RunCommand(0);
    const kit::MenuTemplate* m = b->Menu();
    ASSERT_NE(m, nullptr);
    // The size is asserted, not just expected, since the lines below index into the items.
    ASSERT_EQ(m->items.size(), 4u);
    EXPECT_EQ(m->items[0].text, "終了");
    EXPECT_EQ(m->items[0].command, 40001);
    EXPECT_EQ(m->items[1].text, "タイトルに戻る");
    EXPECT_EQ(m->items[1].command, 40023);
    EXPECT_EQ(m->items[2].text, "画面モード");
    ASSERT_EQ(m->items[2].items.size(), 2u);
    EXPECT_EQ(m->items[2].items[0].text, "ウィンドウ");
    EXPECT_EQ(m->items[2].items[0].command, 40002);
    EXPECT_EQ(m->items[2].items[1].text, "フルスクリーン");
    EXPECT_EQ(m->items[2].items[1].command, 40004);
    EXPECT_EQ(m->items[3].text, "バージョン");
    EXPECT_EQ(m->items[3].command, 40011);
}

TEST(AppMenu, ReturnToTitleOnlyOnYes) {
    for (int answer : {kit::kIdNo, kit::kIdYes}) {
        test::TempDir dir("totitle");
        test::WriteMinimalData();
        // Stays -1 if the script never gets to read it, which fails for either answer.
        int flag = -1;
        RunOptions o;
        o.maxFrames = 6;
        o.script = [&](HeadlessBackend& b, uint64_t f) {
            // The answer must be queued before the command opens its box. The flag is read one
            // frame later and inside the run, while g_app is there to ask.
            if (f == 3) b.QueueMessageBoxAnswer(answer), b.PostCommand(CMyMenu::kReturnToTitle);
            if (f == 4) flag = g_app->m_bReturnToTitle;
        };
        HeadlessBackend* b = test::RunGame(o);
        ASSERT_EQ(b->MessageBoxes().size(), 1u);
        EXPECT_EQ(b->MessageBoxes()[0].caption, "終了確認");
        EXPECT_EQ(b->MessageBoxes()[0].text, "タイトル画面に戻りますか？");
        // The second button is the default, so pressing Enter without thought answers No.
        EXPECT_EQ(b->MessageBoxes()[0].flags, kit::kMbYesNo | kit::kMbDefaultButton2 | kit::kMbTopMost);
        EXPECT_EQ(flag, answer == kit::kIdYes ? 1 : 0);
    }
}

TEST(AppMenu, ScreenModeCheckMarkFollowsTheResult) {
    struct Case {
        std::vector<int> accepted;
        bool full;
        int checked;
    } cases[] = {{{16, 24, 32}, true, 40004}, {{32}, true, 40010}, {{}, false, 40002}};
    // A display that takes every depth ends with 40004 checked, one that takes only 32 bits with
    // 40010, and one that takes none stays in the window with 40002.
    for (const Case& c : cases) {
        test::TempDir dir("screenmode");
        test::WriteMinimalData();
        HeadlessBackend* b =
            RunCommand(CMyMenu::kFullScreen, {}, [&](HeadlessBackend& hb) { hb.SetAcceptedFullScreenModes(c.accepted); });
        EXPECT_EQ(b->IsFullScreen(), c.full);
        // Exactly one mark may be set. The list includes commands absent from the submenu checked
        // above, such as 40010, whose mark can still be asked for.
        for (int item : {40002, 40003, 40004, 40006, 40010}) {
            EXPECT_EQ(b->MenuItemChecked(item), item == c.checked) << item;
        }
    }
}

TEST(AppMenu, StartingFullScreenMarksTheModeTheDisplayTook) {
    struct Case {
        std::vector<int> accepted;
        int checked;
    } cases[] = {{{16}, 40004}, {{}, 40002}};
    for (const Case& c : cases) {
        test::TempDir dir("startmode");
        test::WriteMinimalData();
        RunOptions o;
        o.args = {"-F"};
        o.maxFrames = 4;
        // The accepted modes are set up ahead of the run, because with -F the mode is chosen at
        // the start; a script at frame 3 would come too late.
        o.setup = [&](HeadlessBackend& hb) { hb.SetAcceptedFullScreenModes(c.accepted); };
        HeadlessBackend* b = test::RunGame(o);
        for (int item : {40002, 40003, 40004, 40006, 40010}) {
            EXPECT_EQ(b->MenuItemChecked(item), item == c.checked) << item;
        }
    }
}

// Enter gives the same result as the OK button, 1; Esc and the close box both give 2.
TEST(AppMenu, VersionDialogEndsOnOkEscAndCloseBox) {
    struct Case {
        HeadlessBackend::DialogAction action;
        int result;
    } cases[] = {{HeadlessBackend::Click(1), 1},
                 {HeadlessBackend::PressEnter(), 1},
                 {HeadlessBackend::PressEsc(), 2},
                 {HeadlessBackend::PressClose(), 2}};
    for (const Case& c : cases) {
        test::TempDir dir("version");
        test::WriteMinimalData();
        uint64_t pumpedInside = 0;
        uint32_t clockInside = 0, clockBefore = 0;
        HeadlessBackend* b = RunCommand(CMyMenu::kVersion, {}, [&](HeadlessBackend& hb) {
            clockBefore = timeGetTime();
            // The first action only measures: it runs while the dialog is open and notes the frame
            // count and clock there. The second closes the dialog in the way under test.
            hb.QueueDialog({[&](kit::CDialog&) {
                                pumpedInside = hb.PumpedFrames();
                                clockInside = timeGetTime();
                            },
                            c.action});
        });
        ASSERT_EQ(b->Dialogs().size(), 1u);
        const auto& d = b->Dialogs()[0];
        EXPECT_EQ(d.id, 118);
        EXPECT_EQ(d.caption, "バージョン");
        ASSERT_NE(Find(d.atOpen, 1022), nullptr);
        EXPECT_EQ(Find(d.atOpen, 1022)->text, "1.00");
        EXPECT_EQ(d.result, c.result);
        // The game stands still while the dialog is open.
        EXPECT_EQ(pumpedInside, 3u);
        // The clock was read just before the command was posted, so equality means no game time
        // passed on the way into the dialog.
        EXPECT_EQ(clockInside, clockBefore);
        // The run still gets all of its 8 frames; the dialog used up none of them.
        EXPECT_EQ(b->PumpedFrames(), 8u);
    }
}

TEST(AppMenu, OptionsDialogListsDrivesAndKeepsTheDriveEvenOnCancel) {
    test::TempDir dir("options");
    test::WriteMinimalData();
    test::WriteFile("savedata.dat", SaveDataWithNames({}, 3, 0));
    HeadlessBackend* b = RunCommand(CMyMenu::kSystemOption, {}, [](HeadlessBackend& hb) {
        // Picks list entry 5 and the other radio button, then cancels, to tell apart which of the
        // two changes survives.
        hb.QueueDialog({HeadlessBackend::Select(1019, 5), HeadlessBackend::Click(1014), HeadlessBackend::Click(2)});
    });
    ASSERT_EQ(b->Dialogs().size(), 1u);
    const auto& d = b->Dialogs()[0];
    EXPECT_EQ(d.caption, "システムオプション");
    const kit::Control* combo = Find(d.atOpen, 1019);
    ASSERT_NE(combo, nullptr);
    // One automatic entry and 26 letters. Entry i is the letter 'A' + i - 1, so the stored 3 shows
    // as C: and the 5 picked here is E:.
    ASSERT_EQ(combo->items.size(), 27u);
    EXPECT_EQ(combo->items[0], "<自動設定>");
    for (int i = 1; i <= 26; ++i) EXPECT_EQ(combo->items[static_cast<size_t>(i)], std::string(1, static_cast<char>('A' + i - 1)) + ":");
    EXPECT_EQ(combo->selection, 3);
    EXPECT_TRUE(Find(d.atOpen, 1013)->checked);
    EXPECT_FALSE(Find(d.atOpen, 1014)->checked);
    EXPECT_EQ(d.result, 2);
    // The drive was taken at once; the radio button was not.
    std::string saved = test::ReadFile("savedata.dat");
    ASSERT_GE(saved.size(), 4u);
    // Counted from the end because the names in front vary in length: the drive at 33 bytes, the
    // decoder order in the last 4.
    EXPECT_EQ(IntAt(saved, saved.size() - 33), 5);
    EXPECT_EQ(IntAt(saved, saved.size() - 4), 0);
}

TEST(AppMenu, OptionsDialogOkSetsTheDecoderOrder) {
    struct Case {
        int stored;
        std::vector<HeadlessBackend::DialogAction> actions;
        // The buttons expected checked when the dialog opens: the first is control 1013, order 0,
        // and the second is control 1014, order 1.
        bool dshowAtOpen, acmAtOpen;
        int saved;
        // The order the kit should end with; -1 means it must keep the one it had before the run.
        int kitOrder;
    } cases[] = {
        {0, {HeadlessBackend::Click(1014), HeadlessBackend::Click(1)}, true, false, 1, 1},
        {1, {HeadlessBackend::Click(1013), HeadlessBackend::PressEnter()}, false, true, 0, 0},
        {1, {HeadlessBackend::Click(1013), HeadlessBackend::PressClose()}, false, true, 1, 1},
        // An order the dialog does not know checks no button and stays as it is.
        {2, {HeadlessBackend::Click(1)}, false, false, 2, -1},
    };
    for (const Case& c : cases) {
        test::TempDir dir("options2");
        test::WriteMinimalData();
        test::WriteFile("savedata.dat", SaveDataWithNames({}, 0, c.stored));
        // The kit starts with an order other than the expected one, so a match shows that the run
        // set it. In the close-box case it goes from 0 to 1 although the dialog was not confirmed,
        // which comes from the stored order.
        kit::SetMp3DecoderOrder(c.kitOrder == 0 ? 1 : 0);
        const int before = kit::GetMp3DecoderOrder();
        HeadlessBackend* b =
            RunCommand(CMyMenu::kSystemOption, {}, [&](HeadlessBackend& hb) { hb.QueueDialog(c.actions); });
        ASSERT_EQ(b->Dialogs().size(), 1u);
        EXPECT_EQ(Find(b->Dialogs()[0].atOpen, 1013)->checked, c.dshowAtOpen);
        EXPECT_EQ(Find(b->Dialogs()[0].atOpen, 1014)->checked, c.acmAtOpen);
        std::string saved = test::ReadFile("savedata.dat");
        EXPECT_EQ(IntAt(saved, saved.size() - 4), c.saved) << c.stored;
        EXPECT_EQ(kit::GetMp3DecoderOrder(), c.kitOrder < 0 ? before : c.kitOrder) << c.stored;
    }
}

TEST(AppMenu, NetRankingFromFullScreenUploadsTwiceAndOpensTheLink) {
    test::TempDir dir("netranking");
    test::WriteMinimalData();
    // Made for two requests, one for each press of the upload button below.
    test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n", 2);
    ServerSetting setting(server.Port());
    // Starts as true so that the check below fails if the dialog never opens.
    bool fullInside = true;
    size_t boxesAfterFirst = 0;
    // The actions run in order inside one dialog: look at the screen mode, press the link, upload,
    // count the boxes, upload again, leave with Esc. The count in the middle shows that the first
    // press alone gave one box.
    HeadlessBackend* b = RunCommand(CMyMenu::kNetRanking, {"-F"}, [&](HeadlessBackend& hb) {
        hb.QueueDialog({[&](kit::CDialog&) { fullInside = hb.IsFullScreen(); },
                        HeadlessBackend::Click(1023),
                        HeadlessBackend::Click(1),
                        [&](kit::CDialog&) { boxesAfterFirst = hb.MessageBoxes().size(); },
                        HeadlessBackend::Click(1),
                        HeadlessBackend::PressEsc()});
    });
    EXPECT_FALSE(fullInside);
    // Leaving the dialog does not bring full screen back, and the window item carries the mark.
    EXPECT_FALSE(b->IsFullScreen());
    EXPECT_TRUE(b->MenuItemChecked(40002));
    ASSERT_EQ(b->Dialogs().size(), 1u);
    const auto& d = b->Dialogs()[0];
    EXPECT_EQ(d.caption, "ネットランキング");
    EXPECT_EQ(d.result, 2);
    ASSERT_NE(Find(d.atOpen, 1023), nullptr);
    EXPECT_EQ(Find(d.atOpen, 1023)->text, "http://127.0.0.1/servlet/hoge");
    // The link paints blue and underlined and shows the hand.
    ASSERT_EQ(d.paints.size(), 1u);
    ASSERT_EQ(d.paints[0].second.runs.size(), 1u);
    const auto& run = d.paints[0].second.runs[0];
    EXPECT_EQ(run.text, "http://127.0.0.1/servlet/hoge");
    // Blue is in the high byte here, the order of a Windows COLORREF.
    EXPECT_EQ(run.color, 0xFF0000u);
    EXPECT_TRUE(run.font.underline);
    EXPECT_TRUE(run.opaque);
    EXPECT_EQ(d.cursors[0].second, kit::CursorShape::Hand);
    // Opening the page leaves the dialog open; each press uploads once.
    ASSERT_EQ(b->OpenedUrls().size(), 1u);
    EXPECT_EQ(b->OpenedUrls()[0], "http://127.0.0.1/servlet/hoge");
    EXPECT_EQ(boxesAfterFirst, 1u);
    ASSERT_EQ(b->MessageBoxes().size(), 2u);
    for (const auto& box : b->MessageBoxes()) {
        EXPECT_EQ(box.caption, "ランキング登録完了");
        EXPECT_EQ(box.text, "ランキングデータの登録に成功しました。");
    }
    ASSERT_TRUE(server.WaitForRequests(2));
    // Only the first three rows go out, as size=3 says. This test writes no rows of its own, so
    // these are the ones the game has without it.
    const std::string expected =
        "action=post&version=0&size=3"
        "&version0=0&char0=0&style0=0&score0=100000&name0=SOTIKA&level0=2&stage0=0&crc0=0"
        "&version1=0&char1=0&style1=0&score1=90000&name1=SOTIKA&level1=2&stage1=0&crc1=0"
        "&version2=0&char2=0&style2=0&score2=80000&name2=SOTIKA&level2=2&stage2=0&crc2=0";
    for (const std::string& r : server.Requests()) {
        // Searching backward from position 0 can match only at the very start, so this tests the
        // request's first line.
        EXPECT_EQ(r.rfind("POST /servlet/hoge HTTP/1.0\r\n", 0), 0u);
        EXPECT_NE(r.find("\r\nReferer: http://127.0.0.1/servlet/hoge\r\n"), std::string::npos);
        EXPECT_EQ(BodyOf(r), expected);
    }
}

TEST(AppMenu, UploadSendsNamesEscapedAndCutToTheirBuffers) {
    test::TempDir dir("netform");
    test::WriteMinimalData();
    // Shift_JIS bytes. The form escapes them byte by byte, so three characters become six escapes.
    const std::string sjis = "\x83\x41\x83\x42\x82\xA0";  // three double-byte characters
    // At 300 bytes the name is longer than the value buffer, so it is cut before it is escaped.
    const std::string longName(300, '~');  // each byte goes out as three characters
    test::WriteFile("savedata.dat", SaveDataWithNames({sjis, longName, longName}));
    test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n", 1);
    ServerSetting setting(server.Port());
    int result = -9;
    RunOptions o;
    o.maxFrames = 5;
    o.script = [&](HeadlessBackend&, uint64_t f) {
        // Calls the upload directly, without the dialog, as only the result and the request matter
        // here.
        if (f == 3) result = g_app->PostRanking();
    };
    test::RunGame(o);
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(server.WaitForRequests(1));
    const std::string body = BodyOf(server.Requests()[0]);
    const std::string full =
        "action=post&version=0&size=3"
        "&version0=0&char0=0&style0=0&score0=500000&name0=%83%41%83%42%82%A0&level0=4&stage0=0&crc0=0"
        "&version1=0&char1=1&style1=1&score1=499000&name1=";
    // The value buffer holds 255 bytes of each name. The form stops at 1023
    // characters: an escape that does not fit whole is left out, and the
    // pairs behind it fill what is left.
    std::string escapes;
    for (int i = 0; i < 255; ++i) escapes += "%7E";
    const std::string upToName2 = full + escapes +
        "&level1=3&stage1=1&crc1=-1234567&version2=0&char2=2&style2=0&score2=498000&name2=";
    ASSERT_LT(upToName2.size(), 1023u);
    // The text up to the last name is 1015 characters: 169 before the first long name, 765 for its
    // 255 escapes and 81 after it. That leaves room for 8.
    const size_t room = 1023 - upToName2.size();
    // Of those 8, two whole escapes take 6. The third does not fit, and the next pair fills the
    // last 2 with "&l", which brings the body to 1023.
    const std::string expected = upToName2 + escapes.substr(0, room / 3 * 3) + std::string("&level2=2").substr(0, room % 3);
    EXPECT_EQ(body, expected);
    // A separate bound on the length, so that a mistake in the computed text above cannot hide a
    // body cut much too early.
    EXPECT_GE(body.size(), 1021u);
    // The header must give the length after cutting, not the length the full form would have had.
    EXPECT_NE(server.Requests()[0].find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
}

TEST(AppMenu, UploadFailuresShowTheFailureBox) {
    test::TempDir dir("netfail");
    test::WriteMinimalData();
    // Made for one request, since the second upload should stop at the simulated startup error.
    test::LoopbackServer server("HTTP/1.0 404 Not Found\r\n\r\n", 1);
    ServerSetting setting(server.Port());
    std::vector<int> results;
    std::vector<std::string> log;
    // The observer refers to the local log vector, so it has to be taken off before that vector
    // goes away.
    CErrorLog::SetObserver([&](const std::string& line) { log.push_back(line); });
    RunOptions o;
    o.maxFrames = 6;
    o.script = [&](HeadlessBackend&, uint64_t f) {
        if (f == 3) results.push_back(g_app->PostRanking());
        if (f == 4) {
            SetRankingSocketStartupError(10091);
            results.push_back(g_app->PostRanking());
            // The error is global and would make later uploads fail too.
            SetRankingSocketStartupError(0);
        }
    };
    HeadlessBackend* b = test::RunGame(o);
    // Comes before the assertions, because a failing ASSERT returns at once and would leave the
    // observer in place.
    CErrorLog::SetObserver(nullptr);
    ASSERT_EQ(results.size(), 2u);
    // An answer other than success gives -1, while a failed socket start hands back its own error
    // code.
    EXPECT_EQ(results[0], -1);
    EXPECT_EQ(results[1], 10091);
    // Only the refused upload shows a box; the failed start only logs.
    ASSERT_EQ(b->MessageBoxes().size(), 1u);
    EXPECT_EQ(b->MessageBoxes()[0].caption, "ランキング登録失敗");
    EXPECT_EQ(b->MessageBoxes()[0].text, "ランキングデータの登録に失敗しました。");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("CMyMenu::PostRankingでWSAStartupに失敗"), std::string::npos);
}

// No server is set up, because none of these ways out may upload. All three must give result 2,
// with no message box and no page opened.
TEST(AppMenu, NetRankingClosesLikeCloseOnEscAndCloseBox) {
    for (auto action : {HeadlessBackend::PressClose(), HeadlessBackend::PressEsc(), HeadlessBackend::Click(2)}) {
        test::TempDir dir("netclose");
        test::WriteMinimalData();
        HeadlessBackend* b =
            RunCommand(CMyMenu::kNetRanking, {}, [&](HeadlessBackend& hb) { hb.QueueDialog({action}); });
        ASSERT_EQ(b->Dialogs().size(), 1u);
        EXPECT_EQ(b->Dialogs()[0].result, 2);
        EXPECT_TRUE(b->MessageBoxes().empty());
        EXPECT_TRUE(b->OpenedUrls().empty());
    }
}

TEST(AppMenu, OptionsDialogWorksFromTheKeys) {
    using kit::DialogKey;
    test::TempDir dir("optionkeys");
    test::WriteMinimalData();
    test::WriteFile("savedata.dat", SaveDataWithNames({}, 3, 0));
    int focusAtOpen = -1;
    HeadlessBackend* b = RunCommand(CMyMenu::kSystemOption, {}, [&](HeadlessBackend& hb) {
        // Focus() is an index into the controls, so it is turned into a control id to compare. The
        // first Enter only picks the entry in the dropped list; the last one presses OK.
        hb.QueueDialog({[&](kit::CDialog& d) { focusAtOpen = d.Controls()[static_cast<size_t>(d.Focus())].tmpl.id; },
                        // The drive list dropped, two items down, chosen.
                        HeadlessBackend::PressKey(DialogKey::OpenList), HeadlessBackend::PressKey(DialogKey::Down),
                        HeadlessBackend::PressKey(DialogKey::Down), HeadlessBackend::PressKey(DialogKey::Enter),
                        // On to the radio buttons, the other one checked, OK.
                        HeadlessBackend::PressKey(DialogKey::Tab), HeadlessBackend::PressKey(DialogKey::Down),
                        HeadlessBackend::PressKey(DialogKey::Enter)});
    });
    ASSERT_EQ(b->Dialogs().size(), 1u);
    EXPECT_EQ(focusAtOpen, 1019);
    EXPECT_EQ(b->Dialogs()[0].result, 1);
    std::string saved = test::ReadFile("savedata.dat");
    ASSERT_GE(saved.size(), 33u);
    // Two steps down from the stored 3 give 5, and the move from the first radio button to the
    // second gives order 1.
    EXPECT_EQ(IntAt(saved, saved.size() - 33), 5);
    EXPECT_EQ(IntAt(saved, saved.size() - 4), 1);
}

// Port 80 is left out of the link, a port that is not a number falls back to the default, and a
// full address setting replaces host and port in the link altogether.
TEST(AppMenu, TheLinkIsTheAddressTheSettingsGive) {
    struct Case {
        std::map<std::string, std::string> settings;
        std::string url;
    } cases[] = {
        {{}, "http://ranking.tolvernquist.invalid/servlet/hoge"},
        {{{"TOLVERNQUIST_RANKING_HOST", "r.example"}, {"TOLVERNQUIST_RANKING_PORT", "8080"}},
         "http://r.example:8080/servlet/hoge"},
        {{{"TOLVERNQUIST_RANKING_HOST", "r.example"}, {"TOLVERNQUIST_RANKING_PORT", "80"}}, "http://r.example/servlet/hoge"},
        {{{"TOLVERNQUIST_RANKING_PORT", "8o"}}, "http://ranking.tolvernquist.invalid/servlet/hoge"},
        {{{"TOLVERNQUIST_RANKING_PORT", "8080"}, {"TOLVERNQUIST_RANKING_URL", "https://page.example:8443/r?x=1"}},
         "https://page.example:8443/r?x=1"},
    };
    for (const Case& c : cases) {
        // Returns null for a name that is not set, as getenv does. The text pointers stay valid
        // because the case that owns the strings outlives the call.
        RankingServer s = RankingServerFrom([&](const char* name) -> const char* {
            auto it = c.settings.find(name);
            return it == c.settings.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(s.resultsUrl, c.url);
    }
}

TEST(AppMenu, AnOpenerThatFailsSaysSoInABox) {
    test::TempDir dir("netopenfail");
    test::WriteMinimalData();
    HeadlessBackend* b = RunCommand(CMyMenu::kNetRanking, {}, [&](HeadlessBackend& hb) {
        hb.SetOpenUrlFails(true);
        hb.QueueDialog({HeadlessBackend::Click(1023), HeadlessBackend::PressEsc()});
    });
    // The attempt is recorded even though the opener failed, so the count shows that it was tried
    // once and not repeated.
    ASSERT_EQ(b->OpenedUrls().size(), 1u);
    ASSERT_EQ(b->MessageBoxes().size(), 1u);
    EXPECT_EQ(b->MessageBoxes()[0].caption, "ネットランキング");
    EXPECT_EQ(b->MessageBoxes()[0].text,
              "ブラウザでページを開けませんでした。\nhttp://ranking.tolvernquist.invalid/servlet/hoge");
    ASSERT_EQ(b->Dialogs().size(), 1u);
    EXPECT_EQ(b->Dialogs()[0].result, 2) << "the dialog stays open until it is closed";
}

// The system asks the program to end while an upload waits on a server that
// never answers: the upload is given up, nobody is asked anything, and the
// run ends in order. Were the upload waited out, the run would last the
// exchange's whole (here very long) limit.
TEST(AppMenu, AStopRequestAbandonsAnUpload) {
    test::TempDir dir("netstop");
    test::WriteMinimalData();
    test::LoopbackServer server(test::LoopbackServer::Mode::Silent);
    ServerSetting setting(server.Port());
    // Ten minutes is far beyond the length of the test, so the time limit cannot be what ends the
    // upload.
    SetHttpTimeLimit(10 * 60 * 1000);
    // A second thread is needed because the run below blocks in the upload. It waits until the
    // request has arrived, so that the signal falls in the middle of the exchange. After 60 tries
    // it signals regardless, and the run still ends.
    std::thread asker([&] {
        for (int i = 0; i < 60 && !server.WaitForRequests(1); ++i) {
        }
        kill(getpid(), SIGTERM);
    });
    HeadlessBackend* b = RunCommand(CMyMenu::kNetRanking, {}, [&](HeadlessBackend& hb) {
        // The second press is queued to show that it is never taken: once the stop is requested
        // the dialog closes with actions still waiting.
        hb.QueueDialog({HeadlessBackend::Click(1), HeadlessBackend::Click(1)});
    }, 100);
    // Joined before the server goes out of scope, since the thread uses it.
    asker.join();
    // The limit is global, so it is reset for the tests that follow.
    SetHttpTimeLimit(0);
    // The run was allowed 100 frames and stopped at the one that opened the dialog, so the signal
    // ended it and not the frame limit.
    EXPECT_EQ(b->PumpedFrames(), 3u);
    EXPECT_TRUE(b->MessageBoxes().empty());
    ASSERT_EQ(b->Dialogs().size(), 1u);
    // The same result as a cancel, though nobody pressed anything.
    EXPECT_EQ(b->Dialogs()[0].result, 2);
    EXPECT_EQ(server.Requests().size(), 1u) << "the second press never came";
    // The save file is still complete after the stop and holds the defaults, as nothing was
    // changed.
    EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
}

}  // namespace
