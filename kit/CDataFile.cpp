/*
 * Holds a whole file, or bytes handed over by SetData, in memory and deals it out line by line.
 * Both ways of filling it start reading at the first byte, and ReadLine moves m_nPos past each
 * line it returns.
 */
#include "CDataFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>

int CDataFile::LoadFile(const std::string& name) {
    // The old content goes first, so a failed load leaves the object empty and not loaded.
    m_Data.clear();
    m_nPos = 0;
    m_bLoaded = false;
    if (name.empty()) return kEmptyName;
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) return kNotFound;
    if (!S_ISREG(st.st_mode)) return kNotAFile;
    if (static_cast<unsigned long long>(st.st_size) > kMaxSize) return kTooLarge;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return kNotFound;
    try {
        m_Data.resize(static_cast<size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        return kNoMemory;
    }
    size_t got = m_Data.empty() ? 0 : std::fread(&m_Data[0], 1, m_Data.size(), f);
    std::fclose(f);
    // Fewer bytes than stat reported counts as a failure; partial content is never kept.
    if (got != m_Data.size()) {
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

// Only CR LF ends a line; a lone LF stays in the text. The buffer needs room for the text plus
// two: "ab" CR LF is read with size 4 but not with size 3. When a line does not fit, the result is
// false, buf is empty and the position stays put.
bool CDataFile::ReadLine(char* buf, size_t size) {
    if (size == 0) return false;
    buf[0] = 0;
    if (!m_bLoaded || m_nPos >= m_Data.size()) return false;
    size_t rest = m_Data.size() - m_nPos;
    const char* p = m_Data.data() + m_nPos;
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
