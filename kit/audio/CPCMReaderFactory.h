// Finds a reader for a sound file: the kit reads WAVE itself; other formats
// (OGG Vorbis music) come from reader plug-ins added with AddPlugin.
//
// Plug-ins are named as the game names them, "data/plugin/sound.dll"; on this
// platform the file loaded is the shared object of the same folder and stem,
// "data/plugin/sound.so". It must export "CreateInstance" and answer the
// "AudioReaderPlugin" interface (AudioReaderPlugin.h). A damaged file is
// refused before the loader maps it (PluginImage.h), and the plug-in is
// loaded only once it has answered in a process of its own (PluginTrial.h):
// one that crashes or hangs there is refused as a missing one is, and the
// game plays on without it. A plug-in stays loaded while the factory or any
// reader opened through it lives.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "CPCMReader.h"

struct PluginLibrary;

class CPCMReaderFactory {
public:
    enum {
        kOk = 0,
        // AddPlugin
        kPluginNotLoaded = 20,  // missing, or not a shared object
        kPluginNoEntry = 21,    // no "CreateInstance"
        kPluginNoInterface = 22,  // no "AudioReaderPlugin" of our version
        // CreateReader (file errors come back as CDataFile's codes, and so do
        // a sound too large to hold and a failed allocation)
        kUnknownFormat = 30,
        kOpenFailed = 31,
    };

    CPCMReaderFactory();
    ~CPCMReaderFactory();
    CPCMReaderFactory(const CPCMReaderFactory&) = delete;
    CPCMReaderFactory& operator=(const CPCMReaderFactory&) = delete;

    int AddPlugin(const std::string& file);
    int GetPluginCount() const { return static_cast<int>(m_Plugins.size()); }
    // The shared object loaded for a plug-in name (".dll" becomes ".so").
    static std::string PlatformPluginName(const std::string& file);

    // A reader over the file, or an error code. With stream set a plug-in reads
    // the file as it plays; otherwise the file is read into memory first.
    int CreateReader(const std::string& file, bool stream, std::unique_ptr<CPCMReader>& out) const;

private:
    int OpenReader(const std::string& file, bool stream, std::unique_ptr<CPCMReader>& out) const;

    std::vector<std::shared_ptr<PluginLibrary>> m_Plugins;
};
