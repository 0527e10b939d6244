// The form encoding and the HTTP client, against a server on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "CAppMain.h"
#include "CErrorLog.h"
#include "HttpPost.h"
#include "RankingServer.h"
#include "headless/HeadlessBackend.h"
#include "support/GameHarness.h"
#include "support/LoopbackServer.h"
#include "UrlEncode.h"

namespace {

std::string Encode(const std::string& in, int size, int* result = nullptr) {
    std::string out(static_cast<size_t>(size > 0 ? size : 1) + 8, '#');
    int r = UrlEncode(out.data(), size, in.c_str());
    if (result) *result = r;
    if (size <= 0) return out;
    // Nothing may be written past the buffer.
    for (size_t i = static_cast<size_t>(size); i < out.size(); ++i) EXPECT_EQ(out[i], '#') << "overrun at " << i;
    return std::string(out.c_str());
}

// Nothing has reached server so far: a request sent now is the first it
// records (it takes its connections in turn, so an earlier one would be
// recorded before it). The server must take one more connection for it.
void ExpectNothingCameBefore(test::LoopbackServer& server, const char* host = "127.0.0.1") {
    ASSERT_EQ(HttpPost("after=1", host, "/servlet/hoge", server.Port(), "r"), 0);
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("after=1"), std::string::npos);
}

TEST(NetForm, UrlEncodeCases) {
    struct Case {
        const char* in;
        int size;
        const char* out;
        int result;
    } cases[] = {
        {"A b", 64, "A+b", 3},
        {"\x83\x41", 64, "%83%41", 6},        // a letter behind a lead byte goes out escaped
        {"\xA0", 64, "%A0", 3},
        {"~", 64, "%7E", 3},
        {"az09*-._", 64, "az09*-._", 8},
        {"\x83 x", 64, "%83+x", 5},            // no trail byte: the next byte stands alone
        {"\xE0\xFC\xEF\x7F", 64, "%E0%FC%EF%7F", 12},
        {"ab", 3, "ab", 2},
        {"abc", 3, "ab", -1},
        {"a~", 4, "a", -1},                    // an escape needs three characters and the NUL
        {"\x83\x41", 4, "%83", -1},            // the pair is split when only one escape fits
        {"\x83\x41", 7, "%83%41", 6},
        {"", 1, "", 0},
        {"x", 1, "", -1},
    };
    for (const Case& c : cases) {
        int r = 0;
        EXPECT_EQ(Encode(c.in, c.size, &r), c.out) << c.in << " size " << c.size;
        EXPECT_EQ(r, c.result) << c.in << " size " << c.size;
    }
    char untouched = '#';
    EXPECT_EQ(UrlEncode(&untouched, 0, "a"), -1);
    EXPECT_EQ(untouched, '#');
}

TEST(NetForm, PairsAndFormStayInsideTheirBuffers) {
    char out[16];
    UrlEncodePair(out, sizeof out, "name0", "SO TIKA");
    EXPECT_STREQ(out, "name0=SO+TIKA");
    UrlEncodePair(out, 6, "name0", "x");  // the name just fits: no "=" behind it
    EXPECT_STREQ(out, "name0");
    UrlEncodePair(out, 4, "name0", "x");  // the name does not fit: nothing follows
    EXPECT_STREQ(out, "nam");

    char form[1024] = "";
    AppendFormParam(form, sizeof form, "action", "post");
    AppendFormParam(form, sizeof form, "size", "3");
    EXPECT_STREQ(form, "action=post&size=3");
    std::string big(2000, 'q');
    AppendFormParam(form, sizeof form, "name0", big.c_str());
    EXPECT_EQ(std::strlen(form), 1023u);
    EXPECT_EQ(std::string(form).rfind("action=post&size=3&name0=qqq", 0), 0u);
    AppendFormParam(form, sizeof form, "more", "1");  // a full form stays as it is
    EXPECT_EQ(std::strlen(form), 1023u);
}

struct Reply {
    const char* answer;
    size_t split;
    int expected;
};

TEST(NetHttp, StatusLineDecides) {
    const Reply replies[] = {
        {"HTTP/1.1 302 Found\r\n\r\n", 0, 0},
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 0, 0},
        {"HTTP/1.0 399 x\r\n", 0, 0},
        {"HTTP/1.0 404 Not Found\r\n\r\n", 0, -1},
        {"HTTP/1.0 199\r\n", 0, -1},
        {"HTTP/1.0 400\r\n", 0, -1},
        {"HTTP/1.0 200", 0, 0},          // twelve bytes, then the close
        {"HTTP/1.0 2", 0, -1},           // ten bytes, then the close
        {"HTTP/2 200 OK\r\n", 0, -1},
        // The status is read as atoi reads it: white space and a sign may lead.
        {"HTTP/1.0  200 OK\r\n", 0, 0},
        {"HTTP/1.0 \t+301 Moved\r\n", 0, 0},
        {"HTTP/1.0 -200 OK\r\n", 0, -1},
        {"HTTP/1.0 x200 OK\r\n", 0, -1},
        {"HTTP/1.0 200 OK\r\n", 1, 0},    // the status line arrives a byte at a time
        {"", 0, -1},
    };
    for (const Reply& r : replies) {
        test::LoopbackServer server(r.answer, 1, r.split);
        EXPECT_EQ(HttpPost("a=1", "127.0.0.1", "/servlet/hoge", server.Port(), "http://r.example/servlet/hoge"),
                  r.expected)
            << r.answer;
    }
}

TEST(NetHttp, RequestIsHttp10PostOfTheFormUnchanged) {
    test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n");
    const char* body = "action=post&name0=%83%41";
    ASSERT_EQ(HttpPost(body, "127.0.0.1", "/servlet/hoge", server.Port(), "http://rank.example/servlet/hoge"), 0);
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.Requests()[0],
              "POST /servlet/hoge HTTP/1.0\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 24\r\n"
              "Host: 127.0.0.1\r\n"
              "User-Agent: Mozilla/3.0 (compatible;)\r\n"
              "Referer: http://rank.example/servlet/hoge\r\n"
              "\r\n"
              "action=post&name0=%83%41");
}

TEST(NetHttp, AHeadThatFillsTheBufferIsNotSent) {
    test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n");
    std::string referer = "http://r.example/" + std::string(1100, 'r');
    EXPECT_EQ(HttpPost("a=1", "127.0.0.1", "/servlet/hoge", server.Port(), referer.c_str()), -1);
}

// A control character in any header's value would start a line of its own:
// nothing is sent at all.
TEST(NetHttp, HeaderValuesWithControlCharactersAreNotSent) {
    struct Case {
        const char *host, *path, *referer;
    } cases[] = {
        {"127.0.0.1", "/servlet/hoge", "http://r.example/\r\nX-Extra: 1"},
        {"127.0.0.1", "/servlet/hoge", "http://r.example/\n"},
        {"127.0.0.1", "/servlet/hoge\r\n", "r"},
        {"127.0.0.1\r", "/servlet/hoge", "r"},
        {"127.0.0.1", "/servlet/hoge", "tab\there"},
        {"127.0.0.1", "/servlet/hoge", "del\x7f"},
    };
    test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n", 1 + static_cast<int>(std::size(cases)));
    for (const Case& c : cases) EXPECT_EQ(HttpPost("a=1", c.host, c.path, server.Port(), c.referer), -1) << c.referer;
    ExpectNothingCameBefore(server);
}

// Settings that hold a control character are refused
// with a line, and the upload fails without a connection, as for an
// address that goes nowhere.
TEST(NetHttp, RankingSettingsWithControlCharactersAreRefused) {
    test::TempDir dir("netsettings");
    test::WriteMinimalData();
    test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n", 2);
    const std::string port = std::to_string(server.Port());
    struct Case {
        const char* variable;
        std::string value;
    } cases[] = {
        {"TOLVERNQUIST_RANKING_URL", "http://127.0.0.1/servlet/hoge\r\nX-Extra: 1"},
        {"TOLVERNQUIST_RANKING_HOST", "127.0.0.1\nX-Extra: 1"},
        {"TOLVERNQUIST_RANKING_PORT", port + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        std::map<std::string, std::string> settings = {{"TOLVERNQUIST_RANKING_HOST", "127.0.0.1"},
                                                       {"TOLVERNQUIST_RANKING_PORT", port}};
        auto from = [&](const char* name) -> const char* {
            auto it = settings.find(name);
            return it == settings.end() ? nullptr : it->second.c_str();
        };
        const RankingServer good = RankingServerFrom(from);
        EXPECT_FALSE(good.refused);
        EXPECT_EQ(good.port, server.Port());
        settings[c.variable] = c.value;
        std::vector<std::string> logged;
        CErrorLog::SetObserver([&](const std::string& line) { logged.push_back(line); });
        const RankingServer bad = RankingServerFrom(from);
        CErrorLog::SetObserver(nullptr);
        EXPECT_TRUE(bad.refused);
        EXPECT_TRUE(bad.host.empty());
        EXPECT_TRUE(bad.resultsUrl.empty());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.variable), std::string::npos) << logged[0];
        SetRankingServer(bad);
        int result = -9;
        test::RunOptions o;
        o.maxFrames = 4;
        o.script = [&](kit::HeadlessBackend&, uint64_t f) {
            if (f == 2) result = g_app->PostRanking();
        };
        kit::HeadlessBackend* b = test::RunGame(o);
        EXPECT_EQ(result, -1);
        ASSERT_EQ(b->MessageBoxes().size(), 1u);
        EXPECT_EQ(b->MessageBoxes()[0].caption, "ランキング登録失敗");
    }
    SetRankingServer(
        RankingServer{"ranking.tolvernquist.invalid", 80, "http://ranking.tolvernquist.invalid/servlet/hoge"});
    ExpectNothingCameBefore(server);
}

TEST(NetHttp, PortZeroMeansEighty) {
    test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n", 1, 0, 80);
    if (server.Port() != 80) GTEST_SKIP() << "port 80 on loopback is not available here";
    EXPECT_EQ(HttpPost("a=1", "127.0.0.1", "/servlet/hoge", 0, "r"), 0);
    EXPECT_TRUE(server.WaitForRequests(1));
}

TEST(NetHttp, NoServerListeningFails) {
    int port;
    {
        test::LoopbackServer gone("", 0);
        port = gone.Port();
    }
    EXPECT_EQ(ConnectTo("127.0.0.1", port), -1);
    EXPECT_EQ(HttpPost("a=1", "127.0.0.1", "/servlet/hoge", port, "r"), -1);
}

// Lookups that never ask a name server.
int FakeByName(const char* host, void* addr, int size) {
    if (std::strcmp(host, "rank.test") != 0 || size < 4) return 0;
    in_addr_t a = htonl(INADDR_LOOPBACK);
    std::memcpy(addr, &a, 4);
    return 4;
}
bool FakeByAddrFails(const void*, int) { return false; }
bool FakeByAddrKnows(const void*, int) { return true; }

TEST(NetHttp, HostLookups) {
    const HostLookup strict{&FakeByName, &FakeByAddrFails};
    const HostLookup lenient{&FakeByName, &FakeByAddrKnows};
    sockaddr_in a;
    SetHostLookup(&lenient);
    EXPECT_EQ(ResolveAddress(&a, "127.0.0.1", 8080), 0);
    EXPECT_EQ(a.sin_family, AF_INET);
    EXPECT_EQ(ntohs(a.sin_port), 8080);
    EXPECT_EQ(ntohl(a.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(ResolveAddress(&a, "nowhere.test", 80), -1);

    SetHostLookup(&strict);
    {
        // A dotted number whose reverse lookup fails is not connected to.
        test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n", 2);
        EXPECT_EQ(HttpPost("a=1", "127.0.0.1", "/servlet/hoge", server.Port(), "r"), -1);
        ExpectNothingCameBefore(server, "rank.test");
        // A name is looked up forwards only, and the Host header carries it.
        test::LoopbackServer named("HTTP/1.0 200 OK\r\n\r\n");
        EXPECT_EQ(HttpPost("a=1", "rank.test", "/servlet/hoge", named.Port(), "r"), 0);
        ASSERT_TRUE(named.WaitForRequests(1));
        EXPECT_NE(named.Requests()[0].find("\r\nHost: rank.test\r\n"), std::string::npos);
    }
    SetHostLookup(nullptr);
    // The system's resolver knows loopback from the hosts file.
    EXPECT_EQ(ResolveAddress(&a, "127.0.0.1", 80), 0);
}

// Servers that misbehave each cost the upload no more than its time limit.
// Each slow case would take far longer than the bound if any wait outlived
// the limit, and the quick ones need a small part of it, however busy the
// machine.
TEST(NetHttp, EveryWaitEndsWithinTheTimeLimit) {
    using Mode = test::LoopbackServer::Mode;
    using std::chrono::steady_clock;
    const int limitMs = 2000;
    // What may pass between the limit and the call's return: closing up.
    const int afterMs = 3000;
    SetHttpTimeLimit(limitMs);
    struct Case {
        const char* what;
        Mode mode;
        const char* answer;
        int dripMs;
        int expected;
    } cases[] = {
        {"silent", Mode::Silent, "", 0, -1},
        {"never accepts", Mode::NeverAccept, "", 0, -1},
        {"closes at once", Mode::CloseAtOnce, "", 0, -1},
        // Twelve bytes decide: 12 s at this pace.
        {"drips slower than the limit", Mode::Drip, "HTTP/1.0 200 OK\r\n", 1000, -1},
        {"drips within the limit", Mode::Drip, "HTTP/1.0 200 OK\r\n", 5, 0},
        {"answers", Mode::Answer, "HTTP/1.0 200 OK\r\n\r\n", 0, 0},
    };
    for (const Case& c : cases) {
        test::LoopbackServer server(c.mode, c.answer, c.dripMs);
        ASSERT_NE(server.Port(), 0) << c.what;
        const auto start = steady_clock::now();
        EXPECT_EQ(HttpPost("a=1", "127.0.0.1", "/servlet/hoge", server.Port(), "r"), c.expected) << c.what;
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count();
        EXPECT_LT(took, limitMs + afterMs) << c.what;
    }
    SetHttpTimeLimit(0);
}

// A name lookup that never returns is given up at the limit as well.
int HangingByName(const char*, void*, int) {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}
bool HangingByAddr(const void*, int) {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return true;
}

TEST(NetHttp, AHangingLookupEndsWithinTheTimeLimit) {
    const HostLookup hanging{&HangingByName, &HangingByAddr};
    SetHostLookup(&hanging);
    SetHttpTimeLimit(300);
    test::LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n");
    for (const char* host : {"rank.test", "127.0.0.1"}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(HttpPost("a=1", host, "/servlet/hoge", server.Port(), "r"), -1) << host;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << host;
    }
    SetHttpTimeLimit(0);
    SetHostLookup(nullptr);
}

// Against a server that never answers, the upload ends in the failure box
// once its time is up, and the window is kept alive all the while.
TEST(NetHttp, ASilentServerGivesTheFailureBoxWhileTheWindowLives) {
    test::TempDir dir("netsilent");
    test::WriteMinimalData();
    test::LoopbackServer server(test::LoopbackServer::Mode::Silent);
    SetRankingServer(RankingServer{"127.0.0.1", server.Port(), "http://127.0.0.1/servlet/hoge"});
    SetHttpTimeLimit(600);
    int result = -9;
    int keptAlive = 0;
    std::chrono::steady_clock::duration took{};
    test::RunOptions o;
    o.maxFrames = 5;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f != 3) return;
        const auto start = std::chrono::steady_clock::now();
        result = g_app->PostRanking();
        took = std::chrono::steady_clock::now() - start;
        keptAlive = b.KeptAliveCount();
    };
    kit::HeadlessBackend* b = test::RunGame(o);
    SetHttpTimeLimit(0);
    SetRankingServer(
        RankingServer{"ranking.tolvernquist.invalid", 80, "http://ranking.tolvernquist.invalid/servlet/hoge"});
    EXPECT_EQ(result, -1);
    // It waited for the limit, and not for the silent server (which holds
    // the connection for as long as the test runs).
    EXPECT_GE(took, std::chrono::milliseconds(500));
    EXPECT_LT(took, std::chrono::seconds(10));
    // Called over and over while the exchange waited (every 15 ms or so; a
    // busy machine makes fewer of them).
    EXPECT_GE(keptAlive, 3);
    ASSERT_EQ(b->MessageBoxes().size(), 1u);
    EXPECT_EQ(b->MessageBoxes()[0].caption, "ランキング登録失敗");
}

}  // namespace
