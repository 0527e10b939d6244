/*
 * Picks a reader for a sound file by its first bytes, not by its name. WAVE data is read whole and
 * parsed by the kit; anything else is offered to the plug-ins in the order they were added.
 * AddPlugin takes a library through an image check, a trial, a comparison of file stamps and a
 * check of its function table before it joins that list. Readers share ownership of their library,
 * so its code stays mapped until the last of them is gone.
 */
#include "CPCMReaderFactory.h"

#include <dlfcn.h>

#include <cctype>

#include "AudioReaderPlugin.h"
#include "CDataFile.h"
#include "CWaveReader.h"
#include "PluginImage.h"
#include "PluginTrial.h"
#include "SoundLoadGuard.h"
#include "Platform.h"
#include "RegularFile.h"

struct PluginLibrary {
    void* handle = nullptr;
    const AudioReaderPlugin* api = nullptr;
    // Runs when the last owner lets go, which also unloads the library when AddPlugin gives up
    // after dlopen.
    ~PluginLibrary() {
        if (handle) dlclose(handle);
    }
};

namespace {

// Owns the plug-in's stream from construction on, so a reader whose Init fails still closes it.
class CPluginReader : public CPCMReader {
public:
    CPluginReader(std::shared_ptr<PluginLibrary> lib, AudioReaderStream* stream, std::unique_ptr<std::string> bytes)
        : m_Lib(std::move(lib)), m_pStream(stream), m_Bytes(std::move(bytes)) {}
    // The body runs before the members are destroyed, so the library and the bytes are still there
    // while Close uses them.
    ~CPluginReader() override { m_Lib->api->Close(m_pStream); }
    // Must succeed before the reader is handed out: rate and channels are 0 until then. The limit
    // of 16 channels also bounds the block buffers that callers size by Channels().
    bool Init() {
        return m_Lib->api->GetFormat(m_pStream, &m_nRate, &m_nChannels) == 0 && m_nRate >= kit::kMinSoundRate &&
               m_nRate <= kit::kMaxSoundRate && m_nChannels > 0 && m_nChannels <= 16;
    }
    int Rate() const override { return m_nRate; }
    int Channels() const override { return m_nChannels; }
    long Read(int16_t* out, long frames) override {
        long n = m_Lib->api->Read(m_pStream, out, frames);
        // Callers advance through their buffers by this count, so a plug-in's claim of more than
        // was asked for is cut down. Negative results pass through as decode errors.
        return n > frames ? frames : n;
    }
    int Rewind() override { return m_Lib->api->Rewind(m_pStream); }

private:
    std::shared_ptr<PluginLibrary> m_Lib;
    AudioReaderStream* m_pStream;
    std::unique_ptr<std::string> m_Bytes;  // what a memory stream reads; must outlive it
    int m_nRate = 0;
    int m_nChannels = 0;
};

// Folds the case of s alone, so tail must be given in lower case.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    }
    return true;
}

// Gives fewer than n bytes for a short file, and an empty string both for an empty file and for a
// failed read.
std::string ReadHead(const std::string& file, size_t n) {
    kit::RegularFile in(file);
    std::string head(n, '\0');
    ssize_t got = in.Read(head.data(), n);
    head.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return head;
}

}  // namespace

CPCMReaderFactory::CPCMReaderFactory() = default;
CPCMReaderFactory::~CPCMReaderFactory() = default;

std::string CPCMReaderFactory::PlatformPluginName(const std::string& file) {
    std::string name = file;
    // "data/plugin/sound.DLL" becomes "data/plugin/sound.so"; a name with another ending is kept.
    if (EndsWithNoCase(name, ".dll")) name = name.substr(0, name.size() - 4) + ".so";
    // A bare name would send dlopen searching the system's library folders.
    if (name.find('/') == std::string::npos) name = "./" + name;
    return name;
}

int CPCMReaderFactory::AddPlugin(const std::string& file) {
    const std::string path = PlatformPluginName(file);
    std::string damage;
    PluginStamp checked, now;
    // The stamp stored in checked describes the file as examined here; it is compared again after
    // the trial.
    if (!CheckPluginImage(path, damage, &checked)) {
        DebugPrintf("CPCMReaderFactory: %s was not loaded: %s", path.c_str(), damage.c_str());
        return kPluginNotLoaded;
    }
    switch (TryPluginApart(path, damage)) {
        case PluginTrial::kAnswered:
            break;
        case PluginTrial::kNoEntry:
            DebugPrintf("CPCMReaderFactory: %s has no %s", path.c_str(), AUDIO_READER_PLUGIN_ENTRY);
            return kPluginNoEntry;
        case PluginTrial::kNoInterface:
            DebugPrintf("CPCMReaderFactory: %s offers no usable %s", path.c_str(), AUDIO_READER_PLUGIN_INTERFACE);
            return kPluginNoInterface;
        default:
            DebugPrintf("CPCMReaderFactory: %s was not loaded: %s", path.c_str(), damage.c_str());
            return kPluginNotLoaded;
    }
    // The check and the trial say nothing about a file replaced in the meantime, so a differing
    // stamp, or none, refuses the plug-in.
    if (!StampPlugin(path, now) || !(now == checked)) {
        DebugPrintf("CPCMReaderFactory: %s was not loaded: it changed while it was tried", path.c_str());
        return kPluginNotLoaded;
    }
    auto lib = std::make_shared<PluginLibrary>();
    // RTLD_NOW makes an unresolved function fail here and not at its first call during play;
    // RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded later.
    lib->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib->handle) {
        const char* why = dlerror();
        DebugPrintf("CPCMReaderFactory: %s was not loaded: %s", path.c_str(), why ? why : "");
        return kPluginNotLoaded;
    }
    auto create = reinterpret_cast<AudioReaderCreateInstance>(dlsym(lib->handle, AUDIO_READER_PLUGIN_ENTRY));
    if (!create) {
        DebugPrintf("CPCMReaderFactory: %s has no %s", path.c_str(), AUDIO_READER_PLUGIN_ENTRY);
        return kPluginNoEntry;
    }
    const AudioReaderPlugin* api = create(AUDIO_READER_PLUGIN_INTERFACE, AUDIO_READER_PLUGIN_VERSION);
    // The order matters: size is tested before the function pointers are read, since a shorter
    // table might not contain them. A larger table is accepted. Later code calls these functions
    // without testing them again.
    if (!api || api->version != AUDIO_READER_PLUGIN_VERSION || api->size < sizeof(AudioReaderPlugin) || !api->Probe ||
        !api->OpenFile || !api->OpenMemory || !api->GetFormat || !api->Read || !api->Rewind || !api->Close) {
        DebugPrintf("CPCMReaderFactory: %s offers no usable %s", path.c_str(), AUDIO_READER_PLUGIN_INTERFACE);
        return kPluginNoInterface;
    }
    lib->api = api;
    m_Plugins.push_back(std::move(lib));
    return kOk;
}

int CPCMReaderFactory::CreateReader(const std::string& file, bool stream, std::unique_ptr<CPCMReader>& out) const {
    // Set again only on success, so after an error the caller holds null and not an earlier
    // reader.
    out.reset();
    return LoadWithoutThrowing([&] { return OpenReader(file, stream, out); });
}

int CPCMReaderFactory::OpenReader(const std::string& file, bool stream, std::unique_ptr<CPCMReader>& out) const {
    const std::string head = ReadHead(file, 64);
    if (head.empty()) {
        // The load is done just for its error code. A file that loads although no head could be
        // read counts as an unknown format.
        CDataFile probe;
        int rc = probe.LoadFile(file);
        return rc != 0 ? rc : kUnknownFormat;
    }
    if (CWaveReader::LooksLikeWave(head)) {
        CDataFile data;
        int rc = data.LoadFile(file);
        if (rc != 0) return rc;
        auto wave = std::make_unique<CWaveReader>();
        rc = wave->Open(data.Text());
        // Translated so that callers see one code for a sound too large, whichever step found it;
        // other parse errors become kOpenFailed.
        if (rc == CWaveReader::kTooLarge) return CDataFile::kTooLarge;
        if (rc != 0) return kOpenFailed;
        out = std::move(wave);
        return kOk;
    }
    for (const auto& lib : m_Plugins) {
        // The first plug-in to claim the file decides the outcome: if its open or Init then fails,
        // the later ones are not asked.
        if (!lib->api->Probe(head.data(), head.size())) continue;
        AudioReaderStream* s = nullptr;
        std::unique_ptr<std::string> bytes;
        if (stream) {
            s = lib->api->OpenFile(file.c_str());
        } else {
            CDataFile data;
            int rc = data.LoadFile(file);
            if (rc != 0) return rc;
            // The string lives on the heap because a short string keeps its characters inside the
            // object: moving the string itself into the reader could change the address OpenMemory
            // was given.
            bytes = std::make_unique<std::string>(data.Text());
            s = lib->api->OpenMemory(bytes->data(), bytes->size());
        }
        if (!s) return kOpenFailed;
        auto reader = std::make_unique<CPluginReader>(lib, s, std::move(bytes));
        if (!reader->Init()) return kOpenFailed;
        out = std::move(reader);
        return kOk;
    }
    return kUnknownFormat;
}
