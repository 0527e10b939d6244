/*
 * Turns the lines of a demo script into commands and supplies the text, wave and cut-in values the
 * demos draw with. ReadDemoCommand takes one line from the data file and ParseDemoLine tries it
 * against the keyword table of the dialect; a line that matches no keyword becomes text to show.
 * The functions keep no state between calls: the caller owns the command, the raster and the
 * cut-in phase they change.
 */
#include "DemoScript.h"

#include "CDataFile.h"
#include "CLineTokenizer.h"
#include "CRasterEffect.h"
#include "CTextPlane.h"
#include "CosTable.h"
#include "TextCodec.h"

namespace {

// The names give the reading order: a quoted file name comes before its numbers.
enum class Args { None, Int, Quoted, ThreeInts, QuotedTwoInts };

struct Keyword {
    const char* word;
    DemoOp op;
    Args args;
};

// Matching is by prefix, so a keyword always comes before any shorter one
// that begins it ("#bgmFadeOut" before "#bgm" before "#bg").
const Keyword kOpening[] = {
    {"//", DemoOp::Comment, Args::None},
    {"#black", DemoOp::Black, Args::None},
    {"#bgmFadeOut", DemoOp::BgmFadeOut, Args::None},
    {"#bgmReset", DemoOp::BgmReset, Args::None},
    {"#bgm", DemoOp::Bgm, Args::Int},
    {"#bg", DemoOp::Bg, Args::Quoted},
    {"#music", DemoOp::Music, Args::Quoted},
    {"#SetFillColor", DemoOp::SetFillColor, Args::ThreeInts},
    {"#se", DemoOp::Se, Args::Int},
    {"#sound", DemoOp::Sound, Args::Int},
    {"#FadeIn", DemoOp::FadeIn, Args::None},
    {"#FadeOut", DemoOp::FadeOut, Args::None},
    {"#CutIn", DemoOp::CutIn, Args::QuotedTwoInts},
    {"#CutOut", DemoOp::CutOut, Args::None},
    {"#wait", DemoOp::Wait, Args::Int},
};

// The ending adds "#bgmFadeIn", "#soundwait", "#soundnext" and "#FadeLevel". The two longer sound
// words must stay above "#sound", which would otherwise match them and look for a number.
const Keyword kEnding[] = {
    {"//", DemoOp::Comment, Args::None},
    {"#black", DemoOp::Black, Args::None},
    {"#bgmFadeIn", DemoOp::BgmFadeIn, Args::None},
    {"#bgmFadeOut", DemoOp::BgmFadeOut, Args::None},
    {"#bgmReset", DemoOp::BgmReset, Args::None},
    {"#bgm", DemoOp::Bgm, Args::Int},
    {"#bg", DemoOp::Bg, Args::Quoted},
    {"#music", DemoOp::Music, Args::Quoted},
    {"#SetFillColor", DemoOp::SetFillColor, Args::ThreeInts},
    {"#se", DemoOp::Se, Args::Int},
    {"#soundwait", DemoOp::SoundWait, Args::None},
    {"#soundnext", DemoOp::SoundNext, Args::None},
    {"#sound", DemoOp::Sound, Args::Int},
    {"#FadeIn", DemoOp::FadeIn, Args::None},
    {"#FadeOut", DemoOp::FadeOut, Args::None},
    {"#FadeLevel", DemoOp::FadeLevel, Args::Int},
    {"#CutIn", DemoOp::CutIn, Args::QuotedTwoInts},
    {"#CutOut", DemoOp::CutOut, Args::None},
    {"#wait", DemoOp::Wait, Args::Int},
};

// Reading stops at the first argument that fails, so out may be partly filled when this returns
// false.
bool ReadArgs(CLineTokenizer& tok, Args args, DemoCommand& out) {
    switch (args) {
    case Args::None:
        return true;
    case Args::Int:
        return tok.ReadInt(out.value[0]);
    case Args::Quoted:
        return tok.ReadQuoted(out.file);
    case Args::ThreeInts:
        return tok.ReadInt(out.value[0]) && tok.ReadInt(out.value[1]) && tok.ReadInt(out.value[2]);
    case Args::QuotedTwoInts:
        return tok.ReadQuoted(out.file) && tok.ReadInt(out.value[0]) && tok.ReadInt(out.value[1]);
    }
    return false;
}

}  // namespace

// The line must be writable, since text is expanded in place. The command is cleared first, so no
// value from an earlier line remains.
void ParseDemoLine(char* line, DemoDialect dialect, DemoCommand& out) {
    out = DemoCommand{};
    const Keyword* begin = dialect == DemoDialect::Ending ? kEnding : kOpening;
    const Keyword* end = dialect == DemoDialect::Ending ? kEnding + std::size(kEnding) : kOpening + std::size(kOpening);
    CLineTokenizer tok;
    for (const Keyword* k = begin; k != end; ++k) {
        tok.Attach(line);
        if (!tok.MatchKeyword(k->word)) continue;
        // The first match is final: "#bgm" without a number becomes Malformed and is not shown as
        // text.
        out.op = ReadArgs(tok, k->args, out) ? k->op : DemoOp::Malformed;
        return;
    }
    ExpandNewlines(line);
    out.op = DemoOp::Text;
    out.text = line;
}

// When no line can be read, out keeps its old contents.
bool ReadDemoCommand(CDataFile& data, DemoDialect dialect, DemoCommand& out) {
    char line[kDemoLineBuffer];
    if (!data.ReadLine(line, sizeof line)) return false;
    ParseDemoLine(line, dialect, out);
    return true;
}

void FillDemoRaster(CRasterEffect& raster) {
    raster.Reset();
    // Opacity climbs from 0 at row 0 to 252 at row 63, and mirrors that from row 479 up to 416.
    for (int r = 0; r < 64; ++r) {
        raster.SetOpacity(r, 4 * r);
        raster.SetOpacity(479 - r, 4 * r);
    }
    // A wave of 32 rows whose swing grows toward row 64, so lines sway as
    // they leave at the top.
    for (int a = 0; a < 64; ++a) {
        // At a = 0 the index -128 wraps to 384 and the factor is -64 / 8 = -8; at a = 63 it is
        // only -1 / 8. Multiplying before dividing keeps such fractions, and the shift then drops
        // the low 16 bits.
        int swing = CosTable[(16 * a - 128) & 511] * (a - 64) / 8;
        raster.SetOffset(64 - a, swing >> 16);
    }
}

void RenderDemoText(CTextPlane& plane, const std::string& cp932) {
    plane.SetText(Cp932ToUtf8(cp932));
    plane.SetSize(28);
    plane.SetPitch(25);
    plane.SetShadowColor(0x104F44);
    plane.SetColor(0xDCDCDC);
    plane.Update();
}

// Returns the level for the current phase, then advances it. From 16 the level climbs to 256 and
// holds there until the phase is set to 272; it then falls from 240 to 16, and the phase returns
// to 0, meaning no cut-in.
int StepCutInPhase(int& phase) {
    if (phase == 0) return 0;
    int shown = phase <= 256 ? phase : 512 - phase;
    if (phase != 256) phase += 16;
    if (phase >= 512) phase = 0;
    return shown;
}

// Index 0 is the ending and 1 to 5 are the demos; an index outside the table gives an empty
// string, not null.
const char* DemoScriptFile(int index) {
    static const char* const kFiles[] = {
        "data/demo/ending.txt",  "data/demo2/demo1.dat", "data/demo2/demo2.dat",
        "data/demo2/demo3.dat",  "data/demo2/demo4.dat", "data/demo2/demo5.dat",
    };
    if (index < 0 || index >= static_cast<int>(std::size(kFiles))) return "";
    return kFiles[index];
}
