#include "CByteArchive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "CDataFile.h"
#include "RegularFile.h"

void CByteArchive::StartWrite() {
    m_Data.clear();
    m_nPos = 0;
    m_bStoring = true;
    m_bFailed = false;
}

// The data is kept, so an archive that was just stored can be read back without going through a
// file.
void CByteArchive::StartRead() {
    m_nPos = 0;
    m_bStoring = false;
    m_bFailed = false;
}

int CByteArchive::Load(const std::string& file) {
    CDataFile f;
    int rc = f.LoadFile(file, kit::RegularFile::kNoLinks);
    // Returning here leaves the previous bytes and position as they were.
    if (rc != 0) return rc;
    m_Data.assign(f.Text().begin(), f.Text().end());
    m_nPos = 0;
    return 0;
}

namespace {
// errno survives the clean-up calls of a failed step, so the caller can say why.
int Fail(int code, int fd, const std::string& temp) {
    int why = errno;
    if (fd >= 0) close(fd);
    if (!temp.empty()) unlink(temp.c_str());
    errno = why;
    return code;
}

std::string FolderOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

std::string LeafOf(const std::string& file) { return file.substr(file.rfind('/') + 1); }

// The temporary file of a save is "<file>.<16 hex digits>.new".
constexpr size_t kRandomDigits = 16;
const char kTemporaryEnd[] = ".new";

uint64_t RandomBits() {
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == sizeof bits) return bits;
    // No randomness to be had yet: the clock, the process and a count still
    // give a name nobody planted in advance often enough for the retries.
    static std::atomic<uint64_t> count{0};
    uint64_t z = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 static_cast<uint64_t>(getpid()) << 40 ^ ++count * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string TemporaryName(const std::string& file) {
    char digits[kRandomDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(RandomBits()));
    return file + "." + digits + kTemporaryEnd;
}

bool IsTemporaryOf(const std::string& leaf, const char* name) {
    const size_t n = std::strlen(name), end = sizeof kTemporaryEnd - 1;
    if (n != leaf.size() + 1 + kRandomDigits + end || leaf.compare(0, leaf.size(), name, leaf.size()) != 0 ||
        name[leaf.size()] != '.' || std::strcmp(name + n - end, kTemporaryEnd) != 0)
        return false;
    for (size_t i = leaf.size() + 1; i < leaf.size() + 1 + kRandomDigits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The rename is only lasting once the folder that holds both names is on disk.
int SyncFolderOf(const std::string& file) {
    const std::string folder = FolderOf(file);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int rc = fsync(fd);
    // Some file systems cannot sync a folder at all; the rename is then as
    // lasting as they make it.
    if (rc != 0 && (errno == EINVAL || errno == ENOTSUP)) rc = 0;
    int why = errno;
    close(fd);
    errno = why;
    return rc;
}
}  // namespace

int CByteArchive::Save(const std::string& file) const {
    // Anyone who can write into the folder could plant something under a
    // fixed temporary name (a folder, a link into another file) and so stop
    // every save or have it written through. A name nobody can know in
    // advance, created only where nothing is, is the save's own.
    std::string temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 32; ++tries) {
        temp = TemporaryName(file);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Fail(kSaveCreate, -1, "");
    if (!kit::WriteAll(fd, m_Data.data(), m_Data.size()) || fsync(fd) != 0) return Fail(kSaveWrite, fd, temp);
    if (close(fd) != 0) return Fail(kSaveWrite, -1, temp);
    if (std::rename(temp.c_str(), file.c_str()) != 0) return Fail(kSaveRename, -1, temp);
    if (SyncFolderOf(file) != 0) return kSaveSyncFolder;
    return 0;
}

int CByteArchive::RemoveLeftovers(const std::string& file) {
    const std::string leaf = LeafOf(file);
    if (leaf.empty()) return 0;
    int folder = open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 0;
    DIR* dir = fdopendir(folder);
    if (!dir) {
        close(folder);
        return 0;
    }
    int removed = 0;
    while (const dirent* e = readdir(dir)) {
        if (!IsTemporaryOf(leaf, e->d_name)) continue;
        // Only a plain file is a save's leftover; whatever else bears the name
        // was put there by someone, and a link's target is not ours at all.
        struct stat st {};
        if (fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (unlinkat(folder, e->d_name, 0) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

bool CByteArchive::Take(void* out, size_t n) {
    // If the position lies past the end, the unsigned subtraction wraps to a huge number, and the
    // last test catches that case. With 10 bytes and position 8, a request for 4 fails because 2
    // are left; the position does not move.
    if (m_bFailed || m_Data.size() - m_nPos < n || m_nPos > m_Data.size()) {
        m_bFailed = true;
        // Zeroing the output lets Int and UShort assemble a value without looking at the result.
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, m_Data.data() + m_nPos, n);
    m_nPos += n;
    return true;
}

void CByteArchive::Put(const void* in, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(in);
    m_Data.insert(m_Data.end(), p, p + n);
}

void CByteArchive::Int(int32_t& v) {
    uint8_t b[4];
    if (m_bStoring) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
        Put(b, 4);
    } else {
        Take(b, 4);
        // Bytes 78 56 34 12 (hex) give 0x12345678. The top byte is widened to unsigned first,
        // since 0x80 or more shifted by 24 does not fit an int.
        v = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
}

void CByteArchive::UShort(uint16_t& v) {
    uint8_t b[2];
    if (m_bStoring) {
        b[0] = static_cast<uint8_t>(v);
        b[1] = static_cast<uint8_t>(v >> 8);
        Put(b, 2);
    } else {
        Take(b, 2);
        v = static_cast<uint16_t>(b[0] | b[1] << 8);
    }
}

void CByteArchive::Short(int16_t& v) {
    uint16_t u = static_cast<uint16_t>(v);
    UShort(u);
    v = static_cast<int16_t>(u);
}

void CByteArchive::Byte(uint8_t& v) {
    if (m_bStoring) {
        Put(&v, 1);
    } else {
        Take(&v, 1);
    }
}

void CByteArchive::String(std::string& v) {
    if (m_bStoring) {
        // The text must hold no NUL of its own: loading would stop there and take the remaining
        // bytes for the next item.
        Put(v.data(), v.size());
        uint8_t nul = 0;
        Put(&nul, 1);
        return;
    }
    v.clear();
    if (m_bFailed) return;
    const void* end = std::memchr(m_Data.data() + m_nPos, 0, m_Data.size() - m_nPos);
    if (!end) {
        m_bFailed = true;
        return;
    }
    size_t len = static_cast<const uint8_t*>(end) - (m_Data.data() + m_nPos);
    v.assign(reinterpret_cast<const char*>(m_Data.data() + m_nPos), len);
    // The extra one steps over the NUL, so "ab" moves the position by 3.
    m_nPos += len + 1;
}

int32_t CByteArchive::TakeCount(size_t elementSize) {
    int32_t n = 0;
    Int(n);
    if (m_bFailed) return -1;
    // Dividing the bytes left avoids an overflowing product: with 10 bytes left and 4-byte
    // elements, a count of 2 passes and 3 fails. Testing before the caller resizes keeps a damaged
    // count from asking for a huge allocation.
    if (n < 0 || static_cast<size_t>(n) > (m_Data.size() - m_nPos) / elementSize) {
        m_bFailed = true;
        return -1;
    }
    return n;
}

void CByteArchive::IntVector(std::vector<int32_t>& v) {
    if (m_bStoring) {
        int32_t n = static_cast<int32_t>(v.size());
        Int(n);
        for (int32_t& x : v) Int(x);
        return;
    }
    v.clear();
    int32_t n = TakeCount(4);
    if (n < 0) return;
    v.resize(static_cast<size_t>(n));
    for (int32_t& x : v) Int(x);
}

void CByteArchive::ShortVector(std::vector<int16_t>& v) {
    if (m_bStoring) {
        int32_t n = static_cast<int32_t>(v.size());
        Int(n);
        for (int16_t& x : v) Short(x);
        return;
    }
    v.clear();
    int32_t n = TakeCount(2);
    if (n < 0) return;
    v.resize(static_cast<size_t>(n));
    for (int16_t& x : v) Short(x);
}

void CByteArchive::ByteVector(std::vector<uint8_t>& v) {
    if (m_bStoring) {
        int32_t n = static_cast<int32_t>(v.size());
        Int(n);
        Put(v.data(), v.size());
        return;
    }
    v.clear();
    int32_t n = TakeCount(1);
    if (n < 0) return;
    // TakeCount has made sure that n bytes remain, so both iterators stay within the data.
    v.assign(m_Data.begin() + static_cast<long>(m_nPos), m_Data.begin() + static_cast<long>(m_nPos) + n);
    m_nPos += static_cast<size_t>(n);
}

void CByteArchive::StringVector(std::vector<std::string>& v) {
    if (m_bStoring) {
        int32_t n = static_cast<int32_t>(v.size());
        Int(n);
        for (std::string& s : v) String(s);
        return;
    }
    v.clear();
    int32_t n = TakeCount(1);  // every string takes at least its NUL
    if (n < 0) return;
    v.resize(static_cast<size_t>(n));
    for (std::string& s : v) {
        String(s);
        // The vector keeps its n elements, with those not yet read left empty, so its size alone
        // does not show that loading succeeded.
        if (m_bFailed) return;
    }
}
