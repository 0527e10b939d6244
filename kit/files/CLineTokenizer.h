// Reads the words of one text line in place: keywords matched by prefix,
// numbers and quoted names, with space, tab and comma as separators. The line
// stays the caller's; the tokenizer only walks it.
#pragma once
#include <string>

class CLineTokenizer {
public:
    // Starts at the beginning of a NUL-terminated line (null reads as empty).
    void Attach(const char* line);

    // Skips separators, then: true and moves past the keyword when it is a
    // prefix of the rest of the line, ASCII letters compared without regard
    // to case; false and leaves the position behind the separators otherwise.
    // What follows the keyword is not looked at.
    bool MatchKeyword(const char* keyword);

    // Skips separators, then reads an optional "-" and decimal digits. False
    // (position unchanged) when there is no digit or the value does not fit
    // an int.
    bool ReadInt(int& value);

    // Skips separators, then reads the characters between a pair of double
    // quotes as they stand (no escapes). False (position unchanged) when no
    // quote opens there or none closes it.
    bool ReadQuoted(std::string& text);

    // The rest of the line from the current position.
    const char* GetRest() const { return m_pPos; }

private:
    void SkipSeparators();

    const char* m_pPos = "";
};

// Replaces each backslash followed by "n" with one newline byte, in place (the
// text gets shorter). A backslash byte that is the second byte of a
// double-byte character of code page 932 belongs to that character and is
// left alone, so such characters survive a following "n".
void ExpandNewlines(char* text);
