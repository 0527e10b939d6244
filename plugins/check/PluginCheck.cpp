// Tries the music reader plug-in in a process of its own. A damaged plug-in
// can crash or hang the loader, or its own code once called, and in the game
// that would take the game down with it at every start; here it takes down
// only this short-lived process, and the game, which started it, refuses the
// plug-in (kit/audio/PluginTrial.h).
//
// Argument: the plug-in's path. The plug-in is loaded as the game loads it,
// asked for its interface, and made to read two short Ogg Vorbis sounds made
// here (as the game's music is read: from memory and from a file, whole,
// rewound and read again in pieces). One line on standard output says how it
// went; the exit code says it to the game:
//   0 answered (the line is "answered")
//   2 not loaded, 3 no entry point, 4 no usable interface, 5 could not read a sound
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/AudioReaderPlugin.h"

namespace {

enum { kAnswered = 0, kNotLoaded = 2, kNoEntry = 3, kNoInterface = 4, kCannotRead = 5 };

int Say(int code, const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return code;
}

void Append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// frames frames of a soft tone, encoded as Ogg Vorbis at rate and channels.
std::string MakeSound(int rate, int channels, int frames) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    std::string out;
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) Append(out, page);
    float** buffer = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = 0.25f * std::sin(0.05f * static_cast<float>(i * (c + 1)));
    vorbis_analysis_wrote(&vd, frames);
    vorbis_analysis_wrote(&vd, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page) != 0) Append(out, page);
        }
    }
    while (ogg_stream_flush(&os, &page) != 0) Append(out, page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Every frame of the stream, read in pieces of 1 to 997 frames into buffers
// of exactly the size asked for; false on a read error or a piece too long.
bool ReadAll(const AudioReaderPlugin* api, AudioReaderStream* s, int channels, std::vector<int16_t>& out) {
    out.clear();
    std::vector<int16_t> piece;
    for (long want = 1;; want = want % 997 + 1) {
        piece.assign(static_cast<size_t>(want) * static_cast<size_t>(channels), 0);
        const long n = api->Read(s, piece.data(), want);
        if (n < 0 || n > want) return false;
        if (n == 0) return true;
        out.insert(out.end(), piece.begin(), piece.begin() + n * channels);
        if (out.size() > (1u << 24)) return false;
    }
}

// The stream read whole, rewound and read again to the same frames.
std::string ReadStream(const AudioReaderPlugin* api, AudioReaderStream* s, int rate, int channels, int frames) {
    if (!s) return "could not open it";
    std::string why;
    int r = 0, c = 0;
    std::vector<int16_t> first, again;
    if (api->GetFormat(s, &r, &c) != 0 || r != rate || c != channels) {
        why = "gave the wrong format";
    } else if (!ReadAll(api, s, channels, first) || first.size() != static_cast<size_t>(frames) * channels) {
        why = "read the wrong number of frames";
    } else if (api->Rewind(s) != 0 || !ReadAll(api, s, channels, again) || again != first) {
        why = "read other frames after a rewind";
    }
    api->Close(s);
    return why;
}

// A file holding bytes, by a name the plug-in can open, or empty.
std::string FileOf(const std::string& bytes) {
    int fd = memfd_create("sound", 0);
    if (fd < 0) return std::string();
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return std::string();
        done += static_cast<size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Say(kNotLoaded, "usage: tolvernquist-plugin-check PLUGIN");
    // A crash here is expected of a damaged plug-in: it leaves no core file behind.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return Say(kNotLoaded, why ? why : "not loaded");
    }
    auto create = reinterpret_cast<AudioReaderCreateInstance>(dlsym(handle, AUDIO_READER_PLUGIN_ENTRY));
    if (!create) return Say(kNoEntry, "no " AUDIO_READER_PLUGIN_ENTRY);
    const AudioReaderPlugin* api = create(AUDIO_READER_PLUGIN_INTERFACE, AUDIO_READER_PLUGIN_VERSION);
    if (!api || api->version != AUDIO_READER_PLUGIN_VERSION || api->size < sizeof(AudioReaderPlugin) || !api->Probe ||
        !api->OpenFile || !api->OpenMemory || !api->GetFormat || !api->Read || !api->Rewind || !api->Close)
        return Say(kNoInterface, "no usable " AUDIO_READER_PLUGIN_INTERFACE);
    struct Sound {
        int rate, channels, frames;
    } const sounds[] = {{44100, 2, 3000}, {22050, 1, 1500}};
    for (const Sound& sound : sounds) {
        const std::string bytes = MakeSound(sound.rate, sound.channels, sound.frames);
        if (bytes.empty()) return Say(kCannotRead, "no test sound could be made");
        if (!api->Probe(bytes.data(), bytes.size() < 64 ? bytes.size() : 64))
            return Say(kCannotRead, "does not take an Ogg Vorbis sound for its own");
        std::string why = ReadStream(api, api->OpenMemory(bytes.data(), bytes.size()), sound.rate, sound.channels,
                                     sound.frames);
        if (why.empty()) {
            const std::string file = FileOf(bytes);
            if (!file.empty())
                why = ReadStream(api, api->OpenFile(file.c_str()), sound.rate, sound.channels, sound.frames);
        }
        if (!why.empty()) return Say(kCannotRead, "a test sound: " + why);
    }
    // Unloading runs the plug-in's own clean-up too, which must not crash either.
    dlclose(handle);
    return Say(kAnswered, "answered");
}
