/*
 * Opens a name for reading, keeps the descriptor only when it proves to be a regular file, and
 * moves data in loops that outlast short transfers and signals. A failed Open leaves the object
 * closed, even if it held a file before, and Read then answers -1.
 */
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kit {

RegularFile::Result RegularFile::Open(const std::string& name, Links links) {
    Close();
    m_eResult = kMissing;
    if (name.empty()) {
        errno = ENOENT;
        return m_eResult;
    }
    // O_NONBLOCK keeps open() of a FIFO without a writer from waiting; O_NOCTTY
    // keeps a terminal from becoming ours.
    const int noLinks = links == kNoLinks ? O_NOFOLLOW : 0;
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noLinks);
    if (fd < 0) {
        // ELOOP can also mean a cycle of links, so without kNoLinks it stays kMissing.
        if (errno == ELOOP && noLinks) m_eResult = kNotRegular;
        return m_eResult;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_eResult = kNotRegular;
        // Set after close(), which may change errno itself.
        errno = EINVAL;
        return m_eResult;
    }
    // Regular files ignore the flag, but nothing later should see it either.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_nFd = fd;
    m_nSize = static_cast<unsigned long long>(st.st_size);
    m_eResult = kOpened;
    return m_eResult;
}

void RegularFile::Close() {
    if (m_nFd >= 0) ::close(m_nFd);
    m_nFd = -1;
    m_nSize = 0;
}

ssize_t RegularFile::Read(void* out, size_t n) {
    if (m_nFd < 0) return -1;
    char* p = static_cast<char*>(out);
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::read(m_nFd, p + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // End of file is no error: asking for 16 bytes of a 10-byte file returns 10, and the next
        // call returns 0.
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool WriteAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n) {
        ssize_t put = ::write(fd, p + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

}  // namespace kit
