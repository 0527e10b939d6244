/*
 * Holds one file's bytes in memory and hands them out line by line. LoadFile or SetData fills
 * m_Data and resets m_nPos, after which ReadLine advances it only on success. A line too long for
 * the buffer therefore stays in place and can be fetched with a larger one.
 */
#include "CDataFile.h"

#include <cstring>
#include <new>

int CDataFile::LoadFile(const std::string& name, kit::RegularFile::Links links) {
    m_Data.clear();
    m_nPos = 0;
    m_bLoaded = false;
    if (name.empty()) return kEmptyName;
    kit::RegularFile f;
    switch (f.Open(name, links)) {
    case kit::RegularFile::kOpened:
        break;
    case kit::RegularFile::kNotRegular:
        return kNotAFile;
    default:
        return kNotFound;
    }
    if (f.Size() > kMaxSize) return kTooLarge;
    try {
        m_Data.resize(static_cast<size_t>(f.Size()));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    // Any count but the full size is an error, and the partial bytes are dropped.
    if (f.Read(m_Data.data(), m_Data.size()) != static_cast<ssize_t>(m_Data.size())) {
        m_Data.clear();
        return kReadError;
    }
    m_bLoaded = true;
    return kOk;
}

void CDataFile::SetData(std::string bytes) {
    m_Data = std::move(bytes);
    m_nPos = 0;
    m_bLoaded = true;
}

bool CDataFile::ReadLine(char* buf, size_t size) {
    if (size == 0) return false;
    buf[0] = 0;
    if (!m_bLoaded || m_nPos >= m_Data.size()) return false;
    size_t rest = m_Data.size() - m_nPos;
    const char* p = m_Data.data() + m_nPos;
    // One byte is kept for the NUL. With size 4, "ab" CR LF is returned, but "abc" CR LF fails.
    size_t limit = rest < size - 1 ? rest : size - 1;
    for (size_t i = 0; i < limit; ++i) {
        if (i + 1 < rest && p[i] == '\r' && p[i + 1] == '\n') {
            std::memcpy(buf, p, i);
            buf[i] = 0;
            m_nPos += i + 2;
            return true;
        }
    }
    if (rest < size - 1) {  // the last line, ending at the end of the data
        std::memcpy(buf, p, rest);
        buf[rest] = 0;
        m_nPos = m_Data.size();
        return true;
    }
    return false;
}
