#include "CSaveData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "CDataFile.h"
#include "CErrorLog.h"
#include "Platform.h"
#include "RegularFile.h"

void CSaveData::Serialize(CByteArchive& ar) {
    ar.ByteVector(m_FlagsA);
    ar.ByteVector(m_FlagsB);
    ar.Int(m_nReserved);
    ar.Int(m_nPostedVersion);
    ar.IntVector(m_anVersion);
    ar.IntVector(m_anChara);
    ar.IntVector(m_anStyle);
    ar.IntVector(m_anScore);
    ar.StringVector(m_aszName);
    ar.IntVector(m_anLevel);
    ar.IntVector(m_anStage);
    ar.IntVector(m_anCrc);
    ar.Int(m_nCDDrive);
    ar.Int(m_nLevel);
    ar.Int(m_nBGMMode);
    ar.Byte(m_bSoundEnable);
    ar.Int(m_nExplosionSEOff);
    ar.Int(m_nKeyConfig);
    ar.Int(m_nBGMVolume);
    ar.Int(m_nSoundVolume);
    ar.Int(m_nMP3Order);
    m_nPostedVersion = 0;
}

void CSaveData::Reset() {
    m_nReserved = 0;
    m_FlagsA.assign(1, 0);
    m_FlagsB.assign(1, 0);
    m_FlagsB[0] = 0;
    m_FlagsA[0] = 1;
    ResizeRanking(kRankingRows);
    m_nPostedVersion = 0;
}

void CSaveData::ResizeRanking(int n) {
    size_t rows = n < 0 ? 0 : static_cast<size_t>(n);
    m_anVersion.resize(rows);
    m_anChara.resize(rows);
    m_anStyle.resize(rows);
    m_anScore.resize(rows);
    m_aszName.resize(rows);
    m_anLevel.resize(rows);
    m_anStage.resize(rows);
    m_anCrc.resize(rows);
    for (size_t i = 0; i < rows; ++i) {
        m_anVersion[i] = 0;
        m_anChara[i] = 0;
        m_anStyle[i] = 0;
        m_anScore[i] = 100000 - 10000 * static_cast<int32_t>(i);
        m_aszName[i] = "SOTIKA";
        m_anLevel[i] = 2;
        m_anStage[i] = 0;
        m_anCrc[i] = 0;
    }
}

bool CSaveData::LoadFrom(CByteArchive& archive) {
    CSaveData loaded;
    archive.StartRead();
    archive.SerializeObject(loaded);
    if (archive.IsFailed() || loaded.m_FlagsA.empty()) return false;
    const size_t n = kRankingRows;
    if (loaded.m_anVersion.size() != n || loaded.m_anChara.size() != n || loaded.m_anStyle.size() != n ||
        loaded.m_anScore.size() != n || loaded.m_aszName.size() != n || loaded.m_anLevel.size() != n ||
        loaded.m_anStage.size() != n || loaded.m_anCrc.size() != n) {
        return false;
    }
    *this = loaded;
    return true;
}

void CSaveData::LoadFile(const std::string& file) {
    CByteArchive archive;
    archive.StartWrite();
    bool taken = archive.Load(file) == 0 && LoadFrom(archive);
    struct stat st {};
    if (!taken && lstat(file.c_str(), &st) == 0) m_bDamagedUnkept = !KeepDamaged(file);
    if (m_FlagsB.empty()) Reset();
}

namespace {
// The first copy is "<file>.damaged", as players know it; every later one
// carries the time it was kept and, within one second, a count behind that.
// The clock never comes round again, so a free name is always found and
// only a copy that cannot be written stops the game from saving.
std::string DamagedName(const std::string& file, const std::string& stamp, uint64_t n) {
    if (n == 0) return file + ".damaged";
    return file + ".damaged." + stamp + (n == 1 ? std::string() : "." + std::to_string(n));
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// A copy is the player's data: private, as a new file of theirs would be.
bool WriteNewFile(const std::string& name, const std::string& bytes) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = kit::WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    const int why = errno;
    if (close(fd) != 0) ok = false;
    if (!ok) {
        unlink(name.c_str());
        errno = why;
    }
    return ok;
}

// Moves the name itself (a link stays a link) to keep, never onto anything there.
bool MoveAside(const std::string& file, const std::string& keep) {
    if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, keep.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename without replacing: a second name, then the first goes.
    if (linkat(AT_FDCWD, file.c_str(), AT_FDCWD, keep.c_str(), 0) != 0) return false;
    return unlink(file.c_str()) == 0 || errno == ENOENT;
}

void LogKeep(const std::string& text) {
    CErrorLog::Write(text);
    DebugPrintf("%s", text.c_str());
}
}  // namespace

bool CSaveData::KeepDamaged(const std::string& file) {
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0) return true;
    // A link is never followed: what it points at is not the game's to read
    // or copy, so the link itself is moved aside.
    const bool link = S_ISLNK(st.st_mode);
    // Only a file that holds bytes can lose any; a FIFO, device or folder is
    // left where it is (the save then fails on a folder and replaces the rest).
    if (!link && !S_ISREG(st.st_mode)) {
        LogKeep("CSaveData::LoadFileで、" + file + "はファイルではないため読み込めませんでした。");
        return true;
    }
    CDataFile data;
    // A file that cannot be read, or is no longer a plain file by now, is moved aside unread.
    const bool readable = !link && data.LoadFile(file, kit::RegularFile::kNoLinks) == CDataFile::kOk;
    const char* reason = link ? "がリンクだったため" : readable ? "が壊れていたため" : "を読み込めなかったため";
    const std::string stamp = TimeStamp();
    for (uint64_t n = 0;; ++n) {
        const std::string keep = DamagedName(file, stamp, n);
        // Neither way ever replaces an earlier kept copy.
        const bool kept = readable ? WriteNewFile(keep, data.Text()) : MoveAside(file, keep);
        if (kept) {
            LogKeep("CSaveData::LoadFileで、" + file + reason + "、" + keep + "に残しました。");
            return true;
        }
        if (errno != EEXIST) break;
    }
    const int why = errno;
    LogKeep("CSaveData::LoadFileで、" + file + reason + "残そうとしましたが、できませんでした。:" +
            std::strerror(why) + "。" + file + "は上書きしません。");
    return false;
}
