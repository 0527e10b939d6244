#include "CInstanceGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Backend.h"
#include "Platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// A later copy gives up on the first after this long and ends all the same.
constexpr auto kAskLimit = std::chrono::milliseconds(900);
// However many requests come in, the window is raised at most this often.
constexpr auto kRaiseSpacing = std::chrono::milliseconds(200);

// A folder we may trust: a real directory (not a link), ours, closed to everyone else.
bool IsPrivateFolder(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// Room in a socket address for the folder, a slash, a hashed name and ".sock".
bool FitsSocketAddress(const std::string& folder) { return folder.size() + 48 < sizeof(sockaddr_un{}.sun_path); }

// How many names a guard folder may take in one place: leaf, leaf.1, ...
constexpr int kFolderNames = 16;

// Our folder of that name in parent, made when missing. Anyone may have made
// the name first where others can write (the temp folder), and a folder that
// is not ours and private is never used: the next name of the sequence is
// tried then. Every copy walks the same sequence, so all of them meet in the
// first folder that is ours.
std::string PrivateFolderIn(const std::string& parent, const std::string& leaf) {
    if (parent.empty() || parent[0] != '/') return std::string();
    for (int n = 0; n < kFolderNames; ++n) {
        std::string folder = parent + "/" + leaf + (n == 0 ? std::string() : "." + std::to_string(n));
        if (!FitsSocketAddress(folder)) return std::string();
        // Nothing can be made here at all (no such parent, no right to write).
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
        if (IsPrivateFolder(folder)) return folder;
    }
    return std::string();
}

std::string UserLeaf() { return "tolvernquist-" + std::to_string(geteuid()); }

bool IsFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// $HOME when it names a folder, else the home the password database gives.
std::string HomeFolder() {
    const char* env = std::getenv("HOME");
    if (env && IsFolder(env)) return env;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> work(16384);
    if (getpwuid_r(geteuid(), &entry, work.data(), work.size(), &found) == 0 && found && found->pw_dir &&
        IsFolder(found->pw_dir))
        return found->pw_dir;
    return std::string();
}

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache (made when missing).
std::string CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return cache;
    const std::string home = HomeFolder();
    if (home.empty()) return std::string();
    std::string folder = home + "/.cache";
    mkdir(folder.c_str(), 0700);
    return folder;
}

// A home folder may be shared between machines, and a copy on another one
// can be neither told apart nor raised: each machine keeps guards of its own.
std::string HostLeaf() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) name[0] = 0;
    std::string leaf = "tolvernquist-";
    for (const char* p = name; *p && leaf.size() < 13 + 64; ++p)
        leaf += std::isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.' ? *p : '_';
    return leaf;
}

uint64_t Fnv1a(const std::string& text, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// One short try after another until the first copy takes the request or the
// time is up; a full backlog or a copy that is just starting or ending must
// not hold this one.
void AskToRaise(const std::string& socketPath) {
    sockaddr_un addr;
    if (!MakeAddress(socketPath, addr)) return;
    const auto deadline = Clock::now() + kAskLimit;
    do {
        int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c < 0) return;
        if (connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const char msg[] = "raise\n";
            // The first copy may have gone meanwhile: that must not end this one by a signal.
            ssize_t n = send(c, msg, sizeof msg - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            (void)n;
            close(c);
            return;
        }
        close(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
}

}  // namespace

std::string CInstanceGuard::NameFromPath(const std::string& path) {
    std::string name = path;
    for (char& c : name) {
        if (c == '/') c = '+';
    }
    return name;
}

std::string CInstanceGuard::GuardFolder() {
    // The runtime folder is the user's own by design; it is checked all the same.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && IsPrivateFolder(runtime)) {
        std::string folder = PrivateFolderIn(runtime, UserLeaf());
        if (!folder.empty()) return folder;
    }
    // Anyone can make our folder's name in the temp folder before we do and
    // so keep us from a guard; in the user's own cache folder nobody else can.
    std::string folder = PrivateFolderIn(CacheFolder(), HostLeaf());
    if (!folder.empty()) return folder;
    const char* tmp = std::getenv("TMPDIR");
    folder = PrivateFolderIn(tmp && *tmp ? tmp : "/tmp", UserLeaf());
    if (folder.empty() && tmp && *tmp) folder = PrivateFolderIn("/tmp", UserLeaf());
    return folder;
}

std::string CInstanceGuard::BaseName(const std::string& folder, const std::string& name) {
    std::string whole = folder + "/" + name;
    if (whole.size() + 5 < sizeof(sockaddr_un{}.sun_path) && name.size() + 5 <= 255) return whole;
    // Too long for a socket address: the whole name still decides through its hash.
    char hash[64];
    std::snprintf(hash, sizeof hash, "/h%016llx%016llx-%zu",
                  static_cast<unsigned long long>(Fnv1a(name, 0xCBF29CE484222325ull)),
                  static_cast<unsigned long long>(Fnv1a(name, 0x84222325CBF29CE4ull)), name.size());
    return folder + hash;
}

CInstanceGuard::CInstanceGuard(const std::string& path) {
    m_Name = NameFromPath(path.empty() ? GetProgramPath() : path);
    // Without a private folder there is no safe way to tell: let this copy run.
    m_bOnly = true;
    std::string folder = GuardFolder();
    if (folder.empty()) {
        DebugPrintf("Tolvernquist could not make a folder of this user's own for its single-instance guard "
                    "(in the runtime, cache or temp folder): this copy runs unguarded, and another may run "
                    "beside it.");
        return;
    }
    std::string base = BaseName(folder, m_Name);
    sockaddr_un addr;
    if (!MakeAddress(base + ".sock", addr)) return;
    m_LockPath = base + ".lock";
    for (int attempt = 0;; ++attempt) {
        if (attempt == 8) return;
        m_nLock = open(m_LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_nLock < 0) return;
        if (flock(m_nLock, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            close(m_nLock);
            m_nLock = -1;
            if (error != EWOULDBLOCK) return;
            m_bOnly = false;
            AskToRaise(base + ".sock");
            return;
        }
        // The copy before us removes its lock file as it ends; a lock on a
        // file that is no longer there counts for nothing.
        struct stat held, named;
        if (fstat(m_nLock, &held) == 0 && stat(m_LockPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            break;
        }
        close(m_nLock);
        m_nLock = -1;
    }
    // The lock is ours, so any socket file left there is a dead copy's.
    m_SocketPath = base + ".sock";
    unlink(m_SocketPath.c_str());
    m_nSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    m_nWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nSocket < 0 || m_nWake < 0 || bind(m_nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(m_nSocket, 64) != 0) {
        // The lock alone still keeps later copies out; they just cannot raise this one.
        if (m_nSocket >= 0) close(m_nSocket);
        if (m_nWake >= 0) close(m_nWake);
        m_nSocket = m_nWake = -1;
        return;
    }
    m_Thread = std::thread([this] { Answer(); });
}

CInstanceGuard::~CInstanceGuard() {
    if (m_Thread.joinable()) {
        uint64_t one = 1;
        ssize_t n = write(m_nWake, &one, sizeof one);
        (void)n;
        m_Thread.join();
    }
    if (m_nSocket >= 0) {
        close(m_nSocket);
        unlink(m_SocketPath.c_str());
    }
    if (m_nWake >= 0) close(m_nWake);
    // Removed while still held, so the next copy sees either this file
    // locked or a fresh one (it checks which it has locked).
    if (m_nLock >= 0) {
        unlink(m_LockPath.c_str());
        close(m_nLock);
    }
}

void CInstanceGuard::Answer() {
    auto lastRaise = Clock::now() - kRaiseSpacing;
    bool owed = false;
    for (;;) {
        pollfd p[2] = {{m_nSocket, POLLIN, 0}, {m_nWake, POLLIN, 0}};
        int wait = -1;
        if (owed) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lastRaise + kRaiseSpacing - Clock::now());
            wait = static_cast<int>(std::max<int64_t>(0, left.count()));
        }
        int ready = poll(p, 2, wait);
        if (ready < 0 && errno != EINTR) return;
        if (p[1].revents) return;
        // A bounded batch, so a flood cannot keep the wake-up from being seen.
        for (int i = 0; ready > 0 && i < 64; ++i) {
            int c = accept4(m_nSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c < 0) break;
            ucred cred{};
            socklen_t len = sizeof cred;
            bool mine = getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
            // The request is the connection itself: a few bytes are taken if
            // they are there, never waited for.
            char buf[8];
            ssize_t n = recv(c, buf, sizeof buf, MSG_DONTWAIT);
            (void)n;
            close(c);
            owed = owed || mine;
        }
        if (owed && Clock::now() - lastRaise >= kRaiseSpacing) {
            kit::PostRaiseRequest();
            lastRaise = Clock::now();
            owed = false;
        }
    }
}
