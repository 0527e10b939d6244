// What the opening and ending demo scenes share of their scripts: reading a
// line into a command, the text style of the scrolling lines and the fixed
// per-row fade and wave they scroll through. The commands both dialects know
// are run by DemoSceneSteps.h; the rest is each scene's own business (the two
// differ in details).
#pragma once
#include <string>

class CDataFile;
class CRasterEffect;
class CTextPlane;

enum class DemoOp {
    Malformed,  // a keyword whose arguments are missing or broken: skipped
    Comment,
    Black,
    BgmFadeIn,
    BgmFadeOut,
    BgmReset,
    Bgm,
    Bg,
    Music,
    SetFillColor,
    Se,
    SoundWait,
    SoundNext,
    Sound,
    FadeIn,
    FadeOut,
    FadeLevel,
    CutIn,
    CutOut,
    Wait,
    Text,
};

// The two dialects: the ending knows "#bgmFadeIn", "#soundwait",
// "#soundnext" and "#FadeLevel" besides the opening's keywords.
enum class DemoDialect { Opening, Ending };

struct DemoCommand {
    DemoOp op = DemoOp::Malformed;
    int value[3] = {};  // numbers in the order they stand
    std::string file;   // the quoted name of "#bg", "#music", "#CutIn"
    std::string text;   // a text line, backslash-n already made newlines (code page 932)
};

// Longest line a script may hold is 254 bytes: the buffer holds 255 and a NUL.
constexpr int kDemoLineBuffer = 256;

// Reads the next line of the script and sorts it: false at the end of the
// data, with nothing loaded, or at a line too long (any of them ends the
// script).
bool ReadDemoCommand(CDataFile& data, DemoDialect dialect, DemoCommand& out);
// Sorts one line (the buffer is changed: newlines are expanded in place).
void ParseDemoLine(char* line, DemoDialect dialect, DemoCommand& out);

// The per-row opacity (fading in at the top and out at the bottom) and the
// wave over the top 64 rows that the text scrolls through.
void FillDemoRaster(CRasterEffect& raster);
// Renders a line of code page 932 text into a ring entry in the demo's text
// style; an empty text leaves the entry empty.
void RenderDemoText(CTextPlane& plane, const std::string& cp932);

// Advances the cut-in phase by one frame and returns the level to draw it at
// (0: nothing to draw).
int StepCutInPhase(int& phase);

// The script table: 0 the ending, 1 to 5 the stage epilogues; "" for any
// other index (opening it fails as an empty name).
const char* DemoScriptFile(int index);
constexpr const char* kOpeningScript = "data/demo/opening.txt";
