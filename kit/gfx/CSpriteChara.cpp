// The sprite definition reader (format in CSpriteChara.h). Limits: pictures
// 0..15; poses numbered 0, 1, 2, ... (at most kMaxSprites); at most kMaxFrames
// frames in the whole set after repeats; frame width and height 1..16384,
// x and y 0..16383, offsets -16384..16384, kind 0..3, repeat 1..kMaxRepeat.
// A key statement takes three numbers 0..255 or the word "none". Keywords
// are matched without regard to case; a UTF-8 byte order mark is skipped.
// Errors (the enum in the header) stop the reading at the first one; the
// set is then left empty, and Load writes the file and line to the error log.
#include "CSpriteChara.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "CDataFile.h"
#include "CErrorLog.h"

namespace {

// The quoted mark keeps a quoted word from passing as a keyword or a number, and lets the image
// statement insist on a quoted file name.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits one line; false on an unterminated quote.
bool Tokenize(const std::string& line, std::vector<Token>& out) {
    out.clear();
    size_t i = 0, n = line.size();
    while (i < n) {
        char c = line[i];
        // Commas separate just as blanks do, so "1,,2" gives two tokens, not an empty one between
        // them; '\r' is here for files with CRLF line ends.
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') { ++i; continue; }
        Token t;
        if (c == '"') {
            // Text between quotes is taken as it stands, blanks and commas included; there is no
            // escape for a quote inside it.
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            t.text = line.substr(i + 1, close - i - 1);
            t.quoted = true;
            i = close + 1;
        } else {
            size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != ',' && line[i] != '\r' && line[i] != '"') ++i;
            t.text = line.substr(start, i - start);
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The word passed in must be lower case already, since only the token's letters are folded.
bool Lower(const Token& t, const char* word) {
    if (t.quoted) return false;
    size_t n = std::char_traits<char>::length(word);
    if (t.text.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(t.text[i])) != word[i]) return false;
    return true;
}

bool Number(const Token& t, int& out) {
    if (t.quoted || t.text.empty() || t.text.size() > 12) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good number fail.
    errno = 0;
    long v = std::strtol(t.text.c_str(), &end, 10);
    if (*end != 0 || errno != 0) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

CSpriteChara::CSpriteChara() = default;
CSpriteChara::~CSpriteChara() { Release(); }

int CSpriteChara::ParseDefinition(const std::string& text, SpriteDefinition& out, int* errorLine) {
    out = SpriteDefinition();
    size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    int lineNo = 0;
    size_t totalFrames = 0;
    std::vector<Token> tok;
    // Each error leaves through here, so a caller gets either a complete definition or an empty
    // one. Lines count from 1, because lineNo goes up before the line is examined.
    auto fail = [&](int code) {
        if (errorLine) *errorLine = lineNo;
        out = SpriteDefinition();
        return code;
    };
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        size_t first = line.find_first_not_of(" \t\r");
        // A comment mark counts only as the first character of a line; after a statement it
        // becomes a token and gives a syntax error.
        if (first == std::string::npos || line[first] == '#' || line[first] == ';') continue;
        if (!Tokenize(line, tok)) return fail(kErrSyntax);
        if (tok.empty()) continue;

        if (Lower(tok[0], "image")) {
            int n;
            if (tok.size() < 3 || !Number(tok[1], n) || !tok[2].quoted || tok[2].text.empty()) return fail(kErrSyntax);
            if (n < 0 || n > 15) return fail(kErrRange);
            SpriteDefinition::Image& img = out.images[n];
            // A repeated number replaces the earlier picture and its key. Frames store only the
            // number, so those already read use the new picture too.
            img = SpriteDefinition::Image();
            img.declared = true;
            img.file = tok[2].text;
            if (tok.size() > 3) {
                if (!Lower(tok[3], "key")) return fail(kErrSyntax);
                if (tok.size() == 5 && Lower(tok[4], "none")) {
                    img.keyed = false;
                } else {
                    if (tok.size() != 7 || !Number(tok[4], img.r) || !Number(tok[5], img.g) || !Number(tok[6], img.b))
                        return fail(kErrSyntax);
                    for (int c : {img.r, img.g, img.b})
                        if (c < 0 || c > 255) return fail(kErrRange);
                }
            }
        } else if (Lower(tok[0], "sprite")) {
            int n;
            if (tok.size() != 2 || !Number(tok[1], n)) return fail(kErrSyntax);
            // The number must equal the count of sprites so far, which forces 0, 1, 2 in order and
            // also turns away negatives, gaps and duplicates.
            if (n != static_cast<int>(out.sprites.size())) return fail(kErrRange);
            if (n >= kMaxSprites) return fail(kErrTooLarge);
            out.sprites.emplace_back();
        } else if (Lower(tok[0], "frame")) {
            if (tok.size() < 6 || tok.size() > 10) return fail(kErrSyntax);
            // Defaults for what a short line leaves out: offsets 0, kind 0, repeat 1. Six tokens
            // are the keyword and the five required numbers.
            int v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
            for (size_t i = 1; i < tok.size(); ++i)
                if (!Number(tok[i], v[i - 1])) return fail(kErrSyntax);
            if (tok.size() == 7) return fail(kErrSyntax);  // an offset needs both coordinates
            int image = v[0], x = v[1], y = v[2], w = v[3], h = v[4], ox = v[5], oy = v[6], kind = v[7], repeat = v[8];
            if (image < 0 || image > 15 || x < 0 || y < 0 || x >= 16384 || y >= 16384 || w < 1 || h < 1 ||
                w > 16384 || h > 16384 || ox < -16384 || ox > 16384 || oy < -16384 || oy > 16384 || kind < 0 ||
                kind > 3 || repeat < 1 || repeat > kMaxRepeat)
                return fail(kErrRange);
            // A frame goes to the latest sprite, and its picture must be declared on an earlier
            // line; Load relies on this when it looks the plane up.
            if (out.sprites.empty() || !out.images[image].declared) return fail(kErrNoPicture);
            totalFrames += static_cast<size_t>(repeat);
            if (totalFrames > static_cast<size_t>(kMaxFrames)) return fail(kErrTooLarge);
            SpriteDefinition::Frame f;
            f.image = image;
            // Right and bottom are exclusive: x 32 with w 32 gives right 64.
            f.rect = KitRect{x, y, x + w, y + h};
            f.ox = ox;
            f.oy = oy;
            f.kind = kind;
            out.sprites.back().insert(out.sprites.back().end(), static_cast<size_t>(repeat), f);
        } else {
            return fail(kErrSyntax);
        }
    }
    if (errorLine) *errorLine = 0;
    return 0;
}

// Errors are dropped silently here, since a later Load reads the same file and reports them.
// Pictures are asked for with the same flag, 1, that Load passes.
void CSpriteChara::Prefetch(const std::string& file) {
    CDataFile data;
    if (data.LoadFile(file) != 0) return;
    SpriteDefinition def;
    if (ParseDefinition(data.Text(), def) != 0) return;
    for (const SpriteDefinition::Image& img : def.images)
        if (img.declared) CFastPlane::Prefetch(img.file, 1);
}

int CSpriteChara::Load(const std::string& file) {
    // The old set goes first, so a failed Load leaves the object empty rather than with its former
    // sprites.
    Release();
    CDataFile data;
    if (data.LoadFile(file) != 0) return kErrNotFound;
    SpriteDefinition def;
    int line = 0;
    int rc = ParseDefinition(data.Text(), def, &line);
    if (rc != 0) {
        CErrorLog::Write("sprite definition " + file + " line " + std::to_string(line) + ": error " + std::to_string(rc));
        return rc;
    }
    // One slot for each possible picture number, so a frame's number is the index; undeclared
    // slots stay null.
    m_Images.resize(16);
    for (int i = 0; i < 16; ++i) {
        const SpriteDefinition::Image& img = def.images[i];
        if (!img.declared) continue;
        auto plane = std::make_unique<CFastPlane>();
        int prc = plane->Load(img.file, 1);
        if (prc != 0) {
            CErrorLog::Write("sprite definition " + file + ": picture " + img.file + " failed to load: " + std::to_string(prc));
            Release();
            return kErrPicture;
        }
        // The key is set after loading because a loaded picture starts with the magenta key.
        if (img.keyed) plane->SetColorKey(img.r, img.g, img.b);
        else plane->DisableColorKey();
        m_Images[i] = std::move(plane);
    }
    m_Table.sprites.resize(def.sprites.size());
    for (size_t s = 0; s < def.sprites.size(); ++s) {
        auto& run = m_Table.sprites[s].frames;
        run.reserve(def.sprites[s].size());
        for (const auto& f : def.sprites[s]) {
            CFastPlane* plane = m_Images[f.image].get();
            int w, h;
            plane->GetSize(w, h);
            // Picture sizes are known only now, so this check cannot be made while parsing.
            // Touching the edge is allowed: right 64 fits a picture 64 wide. Left and top were
            // already held to 0 or more.
            if (f.rect.right > w || f.rect.bottom > h) {
                CErrorLog::Write("sprite definition " + file + ": a frame of sprite " + std::to_string(s) +
                                 " reaches outside picture " + std::to_string(f.image));
                Release();
                return kErrFrameOutside;
            }
            SpriteFrame sf;
            // The frame only borrows the plane; m_Images owns it, so the pointer holds until
            // Release.
            sf.plane = plane;
            sf.rect = f.rect;
            sf.ox = f.ox;
            sf.oy = f.oy;
            sf.kind = f.kind;
            run.push_back(sf);
        }
    }
    m_bLoaded = true;
    return 0;
}

// Empties the table before the planes its frames point to are destroyed. Load also calls this on
// its failure paths, where the table may be half filled.
void CSpriteChara::Release() {
    m_Table.sprites.clear();
    m_Images.clear();
    m_bLoaded = false;
}

// The address stays the same for the life of this object, but Load and Release change the
// contents, so frames taken from it must not be kept across those calls.
SpriteTable* CSpriteChara::GetTable() { return &m_Table; }

int CSpriteChara::GetSpriteCount() const { return m_Table.Count(); }
