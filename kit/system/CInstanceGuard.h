// Keeps a program file to one running copy per user. The guard lives in a
// folder only this user can enter, checked to be the user's and closed to
// others: one of our own in the runtime folder, else in the user's cache
// folder (where nobody else can make it first; the home is the password
// database's when $HOME names no folder), and only then in the temp folder,
// where a name someone else took first is passed over for the next of a
// fixed sequence that every copy walks alike. Only when no such folder can
// be had does a copy run unguarded, and it says so on standard error:
// a lock file there is held with flock, which the system drops when the
// process ends, so a crashed copy never leaves a stale lock; beside it a UNIX
// socket lets a later copy ask the first to bring its window forward. A
// small thread of the first copy answers those requests, so they are heard
// while the game sits in a dialog or a message box.
#pragma once
#include <string>
#include <thread>

class CInstanceGuard {
public:
    // name: the program file's absolute path (empty: the running program's).
    explicit CInstanceGuard(const std::string& name = std::string());
    CInstanceGuard(const CInstanceGuard&) = delete;
    CInstanceGuard& operator=(const CInstanceGuard&) = delete;
    ~CInstanceGuard();

    bool IsOnlyInstance() const { return m_bOnly; }
    const std::string& GetName() const { return m_Name; }

    static std::string NameFromPath(const std::string& path);
    // The folder that holds this user's guards, or empty when no folder that
    // only this user can reach could be had.
    static std::string GuardFolder();
    // The guard's files in folder, without extension; whole names when they
    // fit a socket address, else a hash of the name.
    static std::string BaseName(const std::string& folder, const std::string& name);

private:
    void Answer();

    std::string m_Name;
    std::string m_LockPath;
    std::string m_SocketPath;
    int m_nLock = -1;
    int m_nSocket = -1;
    int m_nWake = -1;
    bool m_bOnly = false;
    std::thread m_Thread;
};
