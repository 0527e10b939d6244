// A numbered list of resources read from a list file; derived lists (pictures,
// sprite sets, sounds, music) load and free the entries on demand.
//
// List file format (UTF-8 or plain ASCII text, LF or CR LF line ends):
//   - one entry a line, numbered from 0 in file order;
//   - a line that is empty or only spaces and tabs, or whose first non-blank
//     characters are "//", is not an entry and not counted;
//   - the first field is the file name: a run of non-blank characters, or a
//     text in double quotes (which may hold spaces);
//   - further fields are options "key=value" separated by blanks, e.g.
//       data/sound/se/shot.wav  loop=0 volume=-300
//       data/bgm/title.ogg      stream=1
//     "level=N" sets the entry's level (default 0); a field beginning with
//     "//" ends the line (a trailing comment). Unknown keys are kept for the
//     derived list to read and otherwise ignored.
#pragma once
#include <map>
#include <string>
#include <vector>

struct LoaderEntry {
    std::string name;
    int level = 0;
    std::map<std::string, std::string> options;
    bool loaded = false;
    int idle = 0;

    // An option's value as an int, or fallback when absent or not a number.
    int IntOption(const std::string& key, int fallback) const;
};

class CLoaderList {
public:
    CLoaderList() = default;
    CLoaderList(const CLoaderList&) = delete;
    CLoaderList& operator=(const CLoaderList&) = delete;
    virtual ~CLoaderList() = default;

    // Reads the list file (through the kit's file layer); 0 on success, else the
    // file's error code. On success the derived list is cleared and resized.
    int LoadList(const std::string& file);
    // Same, from text already in memory (also what the fuzz target drives).
    int LoadListFromText(const std::string& text);
    static std::vector<LoaderEntry> ParseList(const std::string& text);

    int Count() const { return static_cast<int>(m_Entries.size()); }
    // Entry i, or null outside the list.
    const LoaderEntry* GetEntry(int i) const;
    LoaderEntry* GetEntry(int i);

    // Loads entry i unless it is loaded (it is marked loaded before the load is
    // tried, so a failing file is tried once); level -1 keeps the entry's level.
    // Returns 0 when the entry is (or already was) loaded, else the load's code,
    // -1 outside the list.
    int LoadEntry(int i, int level = -1);
    // Frees entry i when it is loaded; 0, or -1 outside the list.
    int ReleaseEntry(int i);
    // Frees every loaded entry whose level is at most maxLevel.
    void ReleaseAll(int maxLevel = 0x7fffffff);

    virtual int ConvertIndex(int i) const { return i; }

protected:
    // Hooks for the derived list.
    virtual int Release(int i) = 0;
    virtual int Load(int i) = 0;
    virtual void Resize() = 0;
    virtual void Clear() = 0;

    std::vector<LoaderEntry> m_Entries;
};
