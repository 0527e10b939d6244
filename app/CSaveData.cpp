#include "CSaveData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
std::string DamagedName(const std::string& file, int n) {
    return file + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
}

bool WriteNewFile(const std::string& name, const std::string& bytes) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = kit::WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (!ok) unlink(name.c_str());
    return ok;
}

void LogKeep(const std::string& text) {
    CErrorLog::Write(text);
    DebugPrintf("%s", text.c_str());
}
}  // namespace

bool CSaveData::KeepDamaged(const std::string& file) {
    CDataFile data;
    int rc = data.LoadFile(file);
    struct stat st {};
    const bool readable = rc == CDataFile::kOk;
    // Only a file that holds bytes can lose any; a FIFO, device or folder is
    // left where it is (the save then fails on a folder and replaces the rest).
    if (!readable && (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
        if (lstat(file.c_str(), &st) == 0)
            LogKeep("CSaveData::LoadFileで、" + file + "はファイルではないため読み込めませんでした。");
        return true;
    }
    const char* reason = readable ? "が壊れていたため" : "を読み込めなかったため";
    for (int n = 0; n < 100; ++n) {
        const std::string keep = DamagedName(file, n);
        // Neither way ever replaces an earlier kept copy.
        bool kept = readable ? WriteNewFile(keep, data.Text())
                             : renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, keep.c_str(), RENAME_NOREPLACE) == 0;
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
