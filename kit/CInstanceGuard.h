// Keeps a program file to one running copy. The guard is an abstract-namespace
// UNIX socket named after the program's absolute path ("/" replaced by "+"):
// binding it is atomic and the system drops it when the process ends, so a
// crashed copy never leaves a stale lock. A second copy connects to it to ask
// the first to bring its window forward.
#pragma once
#include <string>

class CInstanceGuard {
public:
    // name: the program file's absolute path (empty: the running program's).
    explicit CInstanceGuard(const std::string& name = std::string());
    CInstanceGuard(const CInstanceGuard&) = delete;
    CInstanceGuard& operator=(const CInstanceGuard&) = delete;
    ~CInstanceGuard();

    bool IsOnlyInstance() const { return m_bOnly; }
    const std::string& GetName() const { return m_Name; }

    // In the running copy: true once per request a later copy has sent.
    static bool TakeRaiseRequest();

    static std::string NameFromPath(const std::string& path);

private:
    std::string m_Name;
    int m_nSocket = -1;
    bool m_bOnly = false;
};
