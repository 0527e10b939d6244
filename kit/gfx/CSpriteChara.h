// Sprite sets: pictures cut into poses ("sprites"), each a run of frames.
//
// Sprite definition file (.ini), read by CSpriteChara::Load. Text, one
// statement a line; blank lines and lines whose first non-blank character is
// '#' or ';' are comments. Tokens are separated by blanks or commas; a file
// name stands in double quotes. Statements:
//   image <n> "<file>" [key <r> <g> <b> | key none]
//       picture n (0 to 15) of the set, a BMP file name relative to the
//       current folder; its colour key defaults to magenta (255, 0, 255).
//   sprite <n>
//       starts pose n; poses are numbered 0, 1, 2, ... in file order (a
//       number out of sequence is an error).
//   frame <image> <x> <y> <w> <h> [<ox> <oy> [<kind> [<repeat>]]]
//       appends a frame to the current pose: source rectangle (x, y, w, h) of
//       picture <image>, frame offset (ox, oy) added to the draw position
//       (default 0, 0), blit kind (0 keyed, 1 opaque, 2 blended, 3 additive;
//       default 0) and a repeat count (the frame is appended that many times,
//       default 1: a frame shown for 3 draws is written once with repeat 3).
// (Error codes: the enum of CSpriteChara; limits and details of the reader:
// CSpriteChara.cpp.)
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "CFastPlane.h"
#include "KitTypes.h"

struct SpriteFrame {
    CFastPlane* plane = nullptr;  // source picture (owned by the sprite set)
    KitRect rect;                 // source rectangle
    int ox = 0, oy = 0;           // frame offset
    int kind = 0;                 // blit kind as written in the definition
};

// One pose: a run of frames.
struct SpriteRun {
    std::vector<SpriteFrame> frames;
};

// The table of poses of a sprite set.
struct SpriteTable {
    std::vector<SpriteRun> sprites;
    int Count() const { return static_cast<int>(sprites.size()); }
};

// A parsed sprite definition, before its pictures are loaded.
struct SpriteDefinition {
    struct Image {
        bool declared = false;
        std::string file;
        bool keyed = true;
        int r = 255, g = 0, b = 255;
    };
    struct Frame {
        int image = 0;
        KitRect rect;
        int ox = 0, oy = 0, kind = 0;
    };
    Image images[16];
    std::vector<std::vector<Frame>> sprites;
};

class CSpriteChara {
public:
    // Results of Load / ParseDefinition (0 = success).
    enum {
        kErrNotFound = 1,       // the definition file cannot be read
        kErrSyntax = 2,         // unknown statement, missing or malformed token
        kErrRange = 3,          // a value outside its range, a pose out of sequence
        kErrNoPicture = 4,      // a frame before any pose, or naming an undeclared picture
        kErrPicture = 5,        // a picture failed to load
        kErrTooLarge = 6,       // more poses or frames than the kit keeps
        kErrFrameOutside = 7,   // a frame rectangle reaching outside its picture
    };
    static constexpr int kMaxSprites = 4096;
    static constexpr int kMaxFrames = 1 << 18;
    static constexpr int kMaxRepeat = 1024;

    CSpriteChara();
    virtual ~CSpriteChara();
    // Reads a sprite definition file and its pictures; 0 on success. On
    // failure the set is left empty.
    int Load(const std::string& file);
    // Starts decoding the pictures a Load of file will load (CFastPlane::Prefetch).
    static void Prefetch(const std::string& file);
    void Release();
    SpriteTable* GetTable();
    int GetSpriteCount() const;
    bool IsLoaded() const { return m_bLoaded; }

    // The reader alone (no pictures loaded); errorLine gets the 1-based line
    // of the first error.
    static int ParseDefinition(const std::string& text, SpriteDefinition& out, int* errorLine = nullptr);

private:
    std::vector<std::unique_ptr<CFastPlane>> m_Images;
    SpriteTable m_Table;
    bool m_bLoaded = false;
};

// The animation state over a sprite table: pose, frame, offset, visibility.
class CSpriteCursor {
public:
    void SetTable(SpriteTable* table);  // pose 0, frame 0
    SpriteTable* GetTable() const;
    // Selects a pose; the frame goes back to 0 only when the pose changes.
    void Select(int sprite);
    int GetSelected() const;
    // frame + 1, back to 0 at the pose's frame count.
    void Advance();
    int GetFrameIndex() const;
    void SetFrameIndex(int frame);
    // Frames in the selected pose (0 without a table or outside it).
    int GetFrameCount() const;
    // The current frame, or null without a table or outside it.
    const SpriteFrame* CurrentFrame() const;
    void SetOffset(int x, int y);
    void GetOffset(int& x, int& y) const;
    void SetVisible(bool visible);
    bool IsVisible() const;
    // Draws the current frame keyed at (x, y) + offsets onto plane, then
    // advances (also when hidden or without a frame). Returns the blit's result
    // (0 when nothing was drawn).
    int DrawAndAdvance(CFastPlane* plane, int x, int y, const KitRect* clip = nullptr);

private:
    SpriteTable* m_pTable = nullptr;
    int m_nSprite = 0;
    int m_nFrame = 0;
    int m_nOffsetX = 0, m_nOffsetY = 0;
    bool m_bVisible = true;
};
