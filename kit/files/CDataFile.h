// Whole-file reading for the game's data files, with the line reader the demo
// scripts use. Files are read relative to the current folder.
#pragma once
#include <cstddef>
#include <string>

#include "RegularFile.h"

class CDataFile {
public:
    // Error codes of LoadFile.
    enum { kOk = 0, kEmptyName = -1, kNotFound = 1, kTooLarge = 2, kNoMemory = 3, kReadError = 4, kNotAFile = 5 };
    static constexpr size_t kMaxSize = 256u << 20;

    // Reads the whole file; 0 on success, else one of the codes above (the old
    // content is dropped either way). With kNoLinks a link at the name is
    // kNotAFile and is never read through (RegularFile.h).
    int LoadFile(const std::string& name, kit::RegularFile::Links links = kit::RegularFile::kFollowLinks);
    void SetData(std::string bytes);
    bool IsLoaded() const { return m_bLoaded; }
    const std::string& Text() const { return m_Data; }
    size_t Size() const { return m_Data.size(); }

    // The next line without its CR LF into buf (NUL-terminated). Only the pair
    // CR LF ends a line; the last line may end at the end of the data. Fails
    // (returns false) at the end of the data, with nothing loaded, or when no
    // CR LF lies within the first size - 1 bytes of a line that is not the last.
    bool ReadLine(char* buf, size_t size);
    void Rewind() { m_nPos = 0; }

private:
    std::string m_Data;
    size_t m_nPos = 0;
    bool m_bLoaded = false;
};
