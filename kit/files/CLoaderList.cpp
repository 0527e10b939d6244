/*
 * Turns a text list into entries, one per line, and tracks which are loaded. LoadList reads a file
 * and passes its text to LoadListFromText, which releases the old entries before putting the
 * parsed ones in their place. LoadEntry and ReleaseEntry use the loaded flag to keep repeated
 * calls from reaching Load or Release twice in a row.
 */
#include "CLoaderList.h"

#include <cstdlib>

#include "CDataFile.h"

int LoaderEntry::IntOption(const std::string& key, int fallback) const {
    auto it = options.find(key);
    if (it == options.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    // Base 0 takes the prefix into account: "0x10" gives 16, "010" gives 8.
    long v = std::strtol(it->second.c_str(), &end, 0);
    // Trailing characters void the whole value, so "12a" yields the fallback.
    if (*end != 0) return fallback;
    return static_cast<int>(v);
}

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace

std::vector<LoaderEntry> CLoaderList::ParseList(const std::string& text) {
    std::vector<LoaderEntry> entries;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;

        size_t i = 0;
        auto skip = [&] { while (i < line.size() && IsBlank(line[i])) ++i; };
        skip();
        if (i >= line.size() || line.compare(i, 2, "//") == 0) {
            if (eol == text.size()) break;
            continue;
        }
        LoaderEntry e;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) close = line.size();
            e.name = line.substr(i + 1, close - i - 1);
            // Without a closing quote the name runs to the end of the line and no options follow.
            i = close < line.size() ? close + 1 : close;
        } else {
            size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            e.name = line.substr(start, i - start);
        }
        for (;;) {
            skip();
            // Only a "//" that starts a field opens a comment; "path=a//b" keeps its slashes.
            if (i >= line.size() || line.compare(i, 2, "//") == 0) break;
            size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            std::string field = line.substr(start, i - start);
            size_t eq = field.find('=');
            if (eq == std::string::npos) {
                e.options[field] = "";
            } else {
                // The split is at the first "=", so "a=b=c" stores "b=c" under "a"; a repeated key
                // keeps its last value.
                e.options[field.substr(0, eq)] = field.substr(eq + 1);
            }
        }
        e.level = e.IntOption("level", 0);
        entries.push_back(std::move(e));
        if (eol == text.size()) break;
    }
    return entries;
}

int CLoaderList::LoadList(const std::string& file) {
    CDataFile data;
    int rc = data.LoadFile(file);
    if (rc != 0) return rc;
    return LoadListFromText(data.Text());
}

int CLoaderList::LoadListFromText(const std::string& text) {
    // Release takes an index into m_Entries, so this must run while the old entries still exist.
    ReleaseAll();
    Clear();
    m_Entries = ParseList(text);
    Resize();
    return 0;
}

const LoaderEntry* CLoaderList::GetEntry(int i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return &m_Entries[static_cast<size_t>(i)];
}

LoaderEntry* CLoaderList::GetEntry(int i) {
    if (i < 0 || i >= Count()) return nullptr;
    return &m_Entries[static_cast<size_t>(i)];
}

int CLoaderList::LoadEntry(int i, int level) {
    LoaderEntry* e = GetEntry(i);
    if (!e) return -1;
    // Applies even to an entry already loaded; a negative level keeps the present one.
    if (level >= 0) e->level = level;
    if (e->loaded) return 0;
    // Set before Load and whatever it returns, so ReleaseEntry calls Release after a failed Load
    // too.
    e->loaded = true;
    return Load(i);
}

int CLoaderList::ReleaseEntry(int i) {
    LoaderEntry* e = GetEntry(i);
    if (!e) return -1;
    if (e->loaded) {
        Release(i);
        e->loaded = false;
    }
    return 0;
}

void CLoaderList::ReleaseAll(int maxLevel) {
    for (int i = 0; i < Count(); ++i) {
        // With maxLevel 2, loaded entries of level 2 and below go and those of level 3 stay.
        if (m_Entries[static_cast<size_t>(i)].loaded && m_Entries[static_cast<size_t>(i)].level <= maxLevel) {
            ReleaseEntry(i);
        }
    }
}
