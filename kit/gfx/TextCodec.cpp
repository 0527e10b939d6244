/*
 * Converts CP932 text to UTF-8 through iconv, putting U+FFFD in place of what cannot be converted,
 * and reads UTF-8 back one code point at a time.
 */
#include "TextCodec.h"

#include <iconv.h>

#include <cerrno>

std::string Cp932ToUtf8(const std::string& text) {
    std::string out;
    if (text.empty()) return out;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter on this machine: keep ASCII, replace the rest.
        for (unsigned char c : text) out += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("\xEF\xBF\xBD");
        return out;
    }
    out.reserve(text.size() * 3 / 2);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buf[1024];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        // Appended before the error is looked at, since iconv may have converted good text ahead
        // of the bad byte.
        out.append(buf, static_cast<size_t>(o - buf));
        if (rc == static_cast<size_t>(-1)) {
            // Only the buffer was full; in and inLeft have already moved on, so the next round
            // continues from there.
            if (errno == E2BIG) continue;
            // EILSEQ or a sequence cut off at the end: replace one byte, go on.
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv_close(cd);
    return out;
}

// i must be below s.size() on entry. E3 81 82 starts with 3, becomes 0xC1, then 0x3042.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int n = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (n < 0 || c >= 0xF8) return 0xFFFD;
    uint32_t cp = c & (0x3F >> n);
    for (int k = 0; k < n; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call starts with it.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}
