#include "RankingServer.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {
const char kDefaultHost[] = "ranking.tolvernquist.invalid";

std::optional<RankingServer>& Slot() {
    static std::optional<RankingServer> server;
    return server;
}

int g_startupError = 0;
}  // namespace

RankingServer RankingServerFrom(const std::function<const char*(const char*)>& setting) {
    RankingServer s;
    const char* host = setting("TOLVERNQUIST_RANKING_HOST");
    s.host = host && *host ? host : kDefaultHost;
    if (const char* port = setting("TOLVERNQUIST_RANKING_PORT")) {
        char* end = nullptr;
        long p = std::strtol(port, &end, 10);
        if (end != port && *end == '\0' && p > 0 && p < 65536) s.port = static_cast<int>(p);
    }
    const char* url = setting("TOLVERNQUIST_RANKING_URL");
    // The page lies on the server the ranking goes to, port and all.
    const std::string port = s.port == 80 ? std::string() : ":" + std::to_string(s.port);
    s.resultsUrl = url && *url ? url : "http://" + s.host + port + "/servlet/hoge";
    return s;
}

const RankingServer& GetRankingServer() {
    if (!Slot()) Slot() = RankingServerFrom([](const char* name) { return std::getenv(name); });
    return *Slot();
}

void SetRankingServer(const RankingServer& server) { Slot() = server; }

// POSIX sockets need no start-up; the seam stays so that a failing start is
// handled the one way the upload knows.
int RankingSocketStartup() { return g_startupError; }
void RankingSocketCleanup() {}
void SetRankingSocketStartupError(int code) { g_startupError = code; }
