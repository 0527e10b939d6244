// The upload of the ranking's top three rows.
#include <cstdio>
#include <cstring>

#include "Backend.h"
#include "CAppMain.h"
#include "CErrorLog.h"
#include "HttpPost.h"
#include "Platform.h"
#include "RankingServer.h"
#include "UrlEncode.h"

namespace {
// snprintf cuts a text that does not fit and keeps the NUL.
template <size_t N, typename... Args>
void Format(char (&out)[N], const char* format, Args... args) {
    // N is deduced from the array itself, so a bare pointer does not compile here.
    std::snprintf(out, N, format, args...);
}

template <typename T>
T RowOr(const std::vector<T>& column, int row, T fallback) {
    // A row past the column's end gives the fallback, so a short table still sends three full
    // rows. The row must not be negative.
    return row < static_cast<int>(column.size()) ? column[static_cast<size_t>(row)] : fallback;
}
}  // namespace

// Returns 0 once the server has accepted the form, otherwise the startup code or the failed
// exchange's result. A failed startup is only logged, with no message box.
int CAppMain::PostRanking() {
    int startup = RankingSocketStartup();
    if (startup != 0) {
        CErrorLog::Printf("CMyMenu::PostRankingでWSAStartupに失敗\n");
        RankingSocketCleanup();
        return startup;
    }
    char form[1024];
    char key[256];
    char value[256];
    // Parameters are appended to the text already in the buffer, so it has to begin as an empty
    // string.
    form[0] = '\0';
    AppendFormParam(form, sizeof form, "action", "post");
    Format(value, "%d", m_SaveData.m_nPostedVersion);
    AppendFormParam(form, sizeof form, "version", value);
    // Has to agree with the number of rows the loop below writes.
    AppendFormParam(form, sizeof form, "size", "3");
    const CSaveData& d = m_SaveData;
    for (int i = 0; i < 3; ++i) {
        // Puts the row into the key: for i = 1, "score%d" becomes score1.
        auto number = [&](const char* keyFormat, int32_t v) {
            Format(key, keyFormat, i);
            Format(value, "%d", v);
            AppendFormParam(form, sizeof form, key, value);
        };
        number("version%d", RowOr(d.m_anVersion, i, 0));
        number("char%d", RowOr(d.m_anChara, i, 0));
        number("style%d", RowOr(d.m_anStyle, i, 0));
        number("score%d", RowOr(d.m_anScore, i, 0));
        Format(key, "name%d", i);
        // The string RowOr returns is a temporary that lives until this statement ends, long
        // enough for the copy into value.
        Format(value, "%s", RowOr(d.m_aszName, i, std::string()).c_str());
        AppendFormParam(form, sizeof form, key, value);
        number("level%d", RowOr(d.m_anLevel, i, 0));
        number("stage%d", RowOr(d.m_anStage, i, 0));
        number("crc%d", RowOr(d.m_anCrc, i, 0));
    }
    // A refused server is not contacted: r becomes -1 and the user sees the same failure box as
    // after a failed exchange.
    const RankingServer& server = GetRankingServer();
    // The exchange may take its whole time limit; meanwhile the window goes
    // on drawing, and the outcome is shown only once it is over.
    int r = server.refused ? -1 : kit::RunKeepingWindowAlive([&] {
        return HttpPost(form, server.host.c_str(), RankingPath(), server.port, server.resultsUrl.c_str());
    });
    if (r != 0) {
        ShowMessageBox("ランキング登録失敗", "ランキングデータの登録に失敗しました。");
    } else {
        ShowMessageBox("ランキング登録完了", "ランキングデータの登録に成功しました。");
    }
    RankingSocketCleanup();
    return r;
}
