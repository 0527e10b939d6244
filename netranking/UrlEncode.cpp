/*
 * Builds form text in caller-supplied buffers: AppendFormParam finds the end of the form and hands
 * the rest to UrlEncodePair, which runs UrlEncode once for the name and once for the value. Sizes
 * count the NUL, and given a positive size each function leaves terminated text even when the
 * input did not fit; what was already written stays.
 */
#include "UrlEncode.h"

#include <cstdio>
#include <cstring>

namespace {
bool IsPlain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}
// The gap from 0xA0 to 0xDF holds Shift-JIS's single-byte katakana, which must not pull in the
// byte after them.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }
// Starting at 0x40 also keeps the NUL out, so a lead byte at the end of the string cannot carry
// UrlEncode past the terminator.
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Writes exactly three characters and no NUL, so the caller checks the room first. 0x83 becomes
// "%83".
void PutEscape(char* at, unsigned char b) {
    static const char kHex[] = "0123456789ABCDEF";
    at[0] = '%';
    at[1] = kHex[b >> 4];
    at[2] = kHex[b & 15];
}
}  // namespace

int UrlEncode(char* out, int size, const char* in) {
    if (size <= 0) return -1;
    char* const last = out + size - 1;  // where the NUL must go at the latest
    char* w = out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    while (*p) {
        if (w >= last) {
            *w = '\0';
            return -1;
        }
        unsigned char b = *p;
        if (IsPlain(b)) {
            *w++ = static_cast<char>(b);
            ++p;
            continue;
        }
        if (b == ' ') {
            *w++ = '+';
            ++p;
            continue;
        }
        // An escape is written whole or not at all. With size 4, last is out + 3 and a single
        // escape just fits.
        if (last - w < 3) {
            *w = '\0';
            return -1;
        }
        PutEscape(w, b);
        w += 3;
        ++p;
        // A double-byte character goes out whole, its second byte escaped
        // even when it reads as a letter.
        if (IsLeadByte(b) && IsTrailByte(*p) && last - w >= 3) {
            // Without this step 0x83 0x41 would come out as "%83A" instead of "%83%41".
            PutEscape(w, *p);
            w += 3;
            ++p;
        }
    }
    *w = '\0';
    return static_cast<int>(w - out);
}

int UrlEncodePair(char* out, int size, const char* name, const char* value) {
    int n = UrlEncode(out, size, name);
    if (n < 0) return -1;
    // Room for "=" and at least the NUL behind it.
    if (size - n < 2) return n;
    out[n] = '=';
    out[n + 1] = '\0';
    int v = UrlEncode(out + n + 1, size - n - 1, value);
    // UrlEncode reports only -1 here, so the length of the part that fitted is counted from the
    // buffer.
    if (v < 0) return static_cast<int>(std::strlen(out));
    return n + 1 + v;
}

int AppendFormParam(char* form, int formSize, const char* name, const char* value) {
    if (formSize <= 0) return 0;
    // The search stops at the last byte, so a buffer without a NUL is cut there rather than read
    // past its end.
    int used = static_cast<int>(strnlen(form, static_cast<size_t>(formSize - 1)));
    form[used] = '\0';
    if (used > 0) {
        if (used + 1 >= formSize) return 0;
        form[used++] = '&';
        form[used] = '\0';
    }
    UrlEncodePair(form + used, formSize - used, name, value);
    return 0;
}
