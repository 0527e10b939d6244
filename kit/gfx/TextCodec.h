// Text in code page 932 (Shift_JIS with the Windows extensions: the demo
// scripts are written in it) converted to UTF-8. Bytes that are not valid
// CP932 each become U+FFFD, so a damaged file still shows as text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

std::string Cp932ToUtf8(const std::string& text);

// The code point of the UTF-8 sequence at i, moving i past it; malformed
// bytes give U+FFFD.
uint32_t NextCodePoint(const std::string& s, size_t& i);
