// Where the ranking goes: the server's host name, its port and the results
// page. These are settings, not part of the program: the environment
// variables TOLVERNQUIST_RANKING_HOST, TOLVERNQUIST_RANKING_PORT and
// TOLVERNQUIST_RANKING_URL set them, and a name that can never resolve stands
// in until someone runs a server.
#pragma once
#include <functional>
#include <string>

struct RankingServer {
    std::string host;
    int port = 80;
    std::string resultsUrl;  // also the upload's referer and the dialog's link
};

// The settings in force (read from the environment once).
const RankingServer& GetRankingServer();
// The settings as setting(name) gives them (null: not set).
RankingServer RankingServerFrom(const std::function<const char*(const char*)>& setting);
// Replaces the settings for the rest of the run (tests point them at loopback).
void SetRankingServer(const RankingServer& server);

// The path the form is posted to.
inline const char* RankingPath() { return "/servlet/hoge"; }

// The socket library's start and end around an upload. Start returns 0 or
// the library's error code; a test can make the next starts fail.
int RankingSocketStartup();
void RankingSocketCleanup();
void SetRankingSocketStartupError(int code);
