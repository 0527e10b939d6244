// Opening the files the game's data names (list files, scripts, pictures,
// sprite definitions, sounds, music). Only a regular file is ever read: a
// FIFO or a device would block the game thread in open() or read() for good,
// and a folder reads as nothing useful, so each of those is a failed load at
// once. The name is opened without blocking and judged by fstat on the open
// descriptor, so what is checked is what is read.
//
// The files the program keeps by a fixed name in its own folder (the save,
// its copies, the log, the replay record) are opened with kNoLinks: anyone
// who can write into that folder could plant a link there to a file of the
// player's, and the game must never read or write one through it.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace kit {

class RegularFile {
public:
    enum Result { kOpened = 0, kMissing, kNotRegular };
    enum Links { kFollowLinks, kNoLinks };

    RegularFile() = default;
    explicit RegularFile(const std::string& name, Links links = kFollowLinks) { Open(name, links); }
    ~RegularFile() { Close(); }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // kMissing also covers a name that cannot be opened at all (no such file,
    // no permission); errno then says why. With kNoLinks a link at the name
    // is kNotRegular (errno ELOOP), whatever it points at.
    Result Open(const std::string& name, Links links = kFollowLinks);
    void Close();
    bool IsOpen() const { return m_nFd >= 0; }
    Result LastResult() const { return m_eResult; }
    // The size fstat gave when the file was opened.
    unsigned long long Size() const { return m_nSize; }
    // Up to n bytes from the current position, retrying interrupted reads;
    // fewer only at the end of the file. -1 on a read error.
    ssize_t Read(void* out, size_t n);

private:
    int m_nFd = -1;
    Result m_eResult = kMissing;
    unsigned long long m_nSize = 0;
};

// Writes all n bytes to fd, going on after interrupted or partial writes.
// False on failure, with errno saying why (EIO when the system wrote nothing).
bool WriteAll(int fd, const void* data, size_t n);

}  // namespace kit
