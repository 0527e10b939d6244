// The ranking form's encoding: names and values percent-escaped byte by byte,
// Shift-JIS double-byte characters escaped as a pair.
#pragma once
#include <cstddef>

// Writes the encoded input into out (at most size - 1 characters and a NUL).
// Returns the encoded length, or -1 when size <= 0 or the input did not fit.
int UrlEncode(char* out, int size, const char* in);
// "name=value", both encoded, in out; the value is left out when the name did
// not fit. Returns the length written (or -1 when the name did not fit).
int UrlEncodePair(char* out, int size, const char* name, const char* value);
// Appends "&name=value" (no "&" in front of the first pair) to the
// NUL-terminated form held in a buffer of formSize bytes. Returns 0.
int AppendFormParam(char* form, int formSize, const char* name, const char* value);
