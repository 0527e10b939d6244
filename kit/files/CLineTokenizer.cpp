/*
 * Walks a line through one pointer, m_pPos, which Attach sets and each successful match or read
 * moves behind what it took. A failed attempt skips separators at most, so callers can try one
 * keyword or type after another at the same spot. The line is not copied and must stay alive
 * meanwhile. ExpandNewlines works apart from this, on a buffer of its caller.
 */
#include "CLineTokenizer.h"

#include <climits>

namespace {
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// First bytes of the double-byte characters of code page 932.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
}  // namespace

void CLineTokenizer::Attach(const char* line) { m_pPos = line ? line : ""; }

void CLineTokenizer::SkipSeparators() {
    while (IsSeparator(*m_pPos)) ++m_pPos;
}

bool CLineTokenizer::MatchKeyword(const char* keyword) {
    SkipSeparators();
    const char* p = m_pPos;
    for (; *keyword; ++keyword, ++p) {
        // Keyword "go" matches "Gold" and leaves "ld", so a longer keyword must be tried before
        // its own prefix.
        if (*p == 0 || Lower(*p) != Lower(*keyword)) return false;
    }
    m_pPos = p;
    return true;
}

bool CLineTokenizer::ReadInt(int& value) {
    SkipSeparators();
    const char* p = m_pPos;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return false;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // One above INT_MAX is let through so that "-2147483648" can be read; stopping here also
        // keeps long digit runs from overflowing v.
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    value = static_cast<int>(v);
    m_pPos = p;
    return true;
}

bool CLineTokenizer::ReadQuoted(std::string& text) {
    SkipSeparators();
    if (*m_pPos != '"') return false;
    const char* start = m_pPos + 1;
    const char* end = start;
    while (*end && *end != '"') ++end;
    if (*end != '"') return false;
    text.assign(start, end);
    m_pPos = end + 1;
    return true;
}

void ExpandNewlines(char* text) {
    if (!text) return;
    char* out = text;
    for (const char* in = text; *in;) {
        unsigned char c = static_cast<unsigned char>(*in);
        // Testing in[1] keeps a lead byte at the very end from carrying the copy past the NUL.
        if (IsLeadByte(c) && in[1]) {
            *out++ = *in++;
            *out++ = *in++;
        } else if (c == '\\' && in[1] == 'n') {
            *out++ = '\n';
            in += 2;
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}
