#include "RankingServer.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "CErrorLog.h"
#include "HttpPost.h"
#include "Platform.h"

namespace {
const char kDefaultHost[] = "ranking.tolvernquist.invalid";

std::optional<RankingServer>& Slot() {
    static std::optional<RankingServer> server;
    return server;
}

}  // namespace

RankingServer ReadRankingServer() {
    RankingServer s;
    for (const char* name : {"TOLVERNQUIST_RANKING_HOST", "TOLVERNQUIST_RANKING_PORT", "TOLVERNQUIST_RANKING_URL"}) {
        const char* value = std::getenv(name);
        if (value && !FitsHeaderLine(value)) {
            const std::string line = std::string("RankingServerで、") + name + "に制御文字があるため、ランキングの設定を使いません。";
            CErrorLog::Write(line);
            DebugPrintf("%s", line.c_str());
            s.refused = true;
        }
    }
    if (s.refused) {
        s.host.clear();
        return s;
    }
    const char* host = std::getenv("TOLVERNQUIST_RANKING_HOST");
    s.host = host && *host ? host : kDefaultHost;
    if (const char* port = std::getenv("TOLVERNQUIST_RANKING_PORT")) {
        char* end = nullptr;
        long p = std::strtol(port, &end, 10);
        if (end != port && *end == '\0' && p > 0 && p < 65536) s.port = static_cast<int>(p);
    }
    const char* url = std::getenv("TOLVERNQUIST_RANKING_URL");
    s.resultsUrl = url && *url ? url : "http://" + s.host + "/servlet/hoge";
    return s;
}

namespace {
int g_startupError = 0;
}  // namespace

const RankingServer& GetRankingServer() {
    if (!Slot()) Slot() = ReadRankingServer();
    return *Slot();
}

void SetRankingServer(const RankingServer& server) { Slot() = server; }

// POSIX sockets need no start-up; the seam stays so that a failing start is
// handled the one way the upload knows.
int RankingSocketStartup() { return g_startupError; }
void RankingSocketCleanup() {}
void SetRankingSocketStartupError(int code) { g_startupError = code; }
