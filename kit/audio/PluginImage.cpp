/*
 * Judges from its headers whether a file can be mapped by the loader, and records which file was
 * judged. CheckPluginImage opens the path and hands the descriptor to Check, which takes the stamp
 * and reads everything through that one descriptor, so stamp and verdict concern the same file
 * even if the name is replaced meanwhile. StampPlugin looks the name up afresh, which lets a
 * caller compare stamps later. No state is kept between calls.
 */
#include "PluginImage.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kClass = ELFCLASS64;
#else
constexpr unsigned char kClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

// Bytes [offset, offset + size) lie inside a file of fileSize bytes.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
    // Subtracting after the first test avoids a wrapping sum: offset 0xFFFFFFFFFFFFFFF0 plus size
    // 0x20 would come to 0x10 and seem to fit.
    return offset <= fileSize && size <= fileSize - offset;
}

// Loops because pread may return fewer bytes than asked; reaching the end of the file early counts
// as failure.
bool ReadAt(int fd, void* buf, size_t size, uint64_t offset) {
    auto* p = static_cast<char*>(buf);
    while (size > 0) {
        const ssize_t n = pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

PluginStamp StampOf(const struct stat& st) {
    PluginStamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = static_cast<unsigned long long>(st.st_size);
    s.mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.ctime = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

bool Check(int fd, std::string& why, PluginStamp* stamp) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // Filled before the tests below, so the caller learns which file was refused as well as which
    // one passed.
    if (stamp) *stamp = StampOf(st);
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    ElfW(Ehdr) eh;
    if (fileSize < sizeof eh || !ReadAt(fd, &eh, sizeof eh, 0)) {
        why = "too short for an ELF header";
        return false;
    }
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
        why = "not an ELF file";
        return false;
    }
    if (eh.e_ident[EI_CLASS] != kClass || eh.e_ident[EI_DATA] != kByteOrder || eh.e_ident[EI_VERSION] != EV_CURRENT) {
        why = "an ELF file for another kind of machine";
        return false;
    }
    if (eh.e_type != ET_DYN) {
        why = "not a shared object";
        return false;
    }
    // The table is read as an array of Phdr, so the entry size must match exactly. PN_XNUM says
    // the real count is kept elsewhere, so it cannot serve as a count here.
    if (eh.e_phentsize != sizeof(ElfW(Phdr)) || eh.e_phnum == 0 || eh.e_phnum == PN_XNUM) {
        why = "damaged program headers";
        return false;
    }
    const uint64_t tableSize = uint64_t{eh.e_phnum} * sizeof(ElfW(Phdr));
    if (!Inside(eh.e_phoff, tableSize, fileSize)) {
        why = "program headers past the end of the file";
        return false;
    }
    std::vector<ElfW(Phdr)> ph(eh.e_phnum);
    if (!ReadAt(fd, ph.data(), static_cast<size_t>(tableSize), eh.e_phoff)) {
        why = "program headers unreadable";
        return false;
    }
    int loads = 0;
    for (const auto& h : ph) {
        if (h.p_type != PT_LOAD) continue;
        ++loads;
        // Only p_filesz is compared: a larger p_memsz is normal, as the loader fills the rest of
        // the segment with zeros.
        if (!Inside(h.p_offset, h.p_filesz, fileSize)) {
            why = "a loadable segment past the end of the file (cut short?)";
            return false;
        }
    }
    if (loads == 0) {
        why = "no loadable segment";
        return false;
    }
    return true;
}

}  // namespace

bool StampPlugin(const std::string& path, PluginStamp& stamp) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    stamp = StampOf(st);
    return true;
}

bool CheckPluginImage(const std::string& path, std::string& why, PluginStamp* stamp) {
    // Non-blocking, so a FIFO in the plug-in's place cannot hold the game here.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const bool ok = Check(fd, why, stamp);
    close(fd);
    return ok;
}
