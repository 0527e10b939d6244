// The music reader plug-in: OGG Vorbis through libvorbisfile.
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "audio/AudioReaderPlugin.h"

// Decodes Ogg Vorbis into interleaved 16-bit frames for a host that reaches it through one table
// of functions. CreateInstance hands out the table; OpenFile or OpenMemory builds a stream, Finish
// checks it and notes its layout, and Read, Rewind and Close then work on it. The stream object
// owns the decoder state, so a pointer from either open must go to Close exactly once.
struct AudioReaderStream {
    OggVorbis_File vf;
    // Memory streams read from here; file streams leave it empty.
    const unsigned char* data = nullptr;
    size_t size = 0;
    // Stays within 0 to size: MemRead clamps what it takes and MemSeek refuses a target outside,
    // so size - pos cannot wrap.
    size_t pos = 0;
    int channels = 0;
    int rate = 0;
};

namespace {

size_t MemRead(void* ptr, size_t size, size_t nmemb, void* source) {
    auto* s = static_cast<AudioReaderStream*>(source);
    if (size == 0) return 0;
    size_t want = size * nmemb;
    size_t left = s->size - s->pos;
    // Only whole items are handed over, as fread does: with 10 bytes left and 5 items of 4 wanted,
    // want becomes 8, the result is 2 and the last 2 bytes stay unread.
    if (want > left) want = left - left % size;
    std::memcpy(ptr, s->data + s->pos, want);
    s->pos += want;
    return want / size;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<AudioReaderStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->pos);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->size);
    else if (whence != SEEK_SET) return -1;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(s->size)) return -1;
    s->pos = static_cast<size_t>(to);
    return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<AudioReaderStream*>(source)->pos); }

int Probe(const void* head, size_t size) {
    return size >= 4 && std::memcmp(head, "OggS", 4) == 0;
}

// Takes s over on failure: it clears the decoder and deletes the stream, so the callers return
// null without touching s again. The upper limit on the rate also keeps the cast to int lossless.
bool Finish(AudioReaderStream* s) {
    vorbis_info* info = ov_info(&s->vf, -1);
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > 1000000) {
        ov_clear(&s->vf);
        delete s;
        return false;
    }
    s->channels = info->channels;
    s->rate = static_cast<int>(info->rate);
    return true;
}

AudioReaderStream* OpenFile(const char* path) {
    if (!path) return nullptr;
    auto* s = new (std::nothrow) AudioReaderStream;
    if (!s) return nullptr;
    if (ov_fopen(path, &s->vf) != 0) {
        delete s;
        return nullptr;
    }
    return Finish(s) ? s : nullptr;
}

AudioReaderStream* OpenMemory(const void* data, size_t size) {
    if (!data && size) return nullptr;
    auto* s = new (std::nothrow) AudioReaderStream;
    if (!s) return nullptr;
    s->data = static_cast<const unsigned char*>(data);
    s->size = size;
    // The buffer is not copied, so the caller must keep it in place until Close. With no close
    // callback, ov_clear leaves it alone.
    ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    if (ov_open_callbacks(s, &s->vf, nullptr, 0, cb) != 0) {
        delete s;
        return nullptr;
    }
    return Finish(s) ? s : nullptr;
}

int GetFormat(AudioReaderStream* s, int* rate, int* channels) {
    if (!s) return -1;
    if (rate) *rate = s->rate;
    if (channels) *channels = s->channels;
    return 0;
}

long Read(AudioReaderStream* s, int16_t* out, long maxFrames) {
    if (!s || !out || maxFrames <= 0) return 0;
    long done = 0;
    char* dst = reinterpret_cast<char*>(out);
    const long frameBytes = 2L * s->channels;
    while (done < maxFrames) {
        int section = 0;
        long want = (maxFrames - done) * frameBytes;
        // Keeps the cast to int in range; a larger request just takes more rounds of the loop.
        if (want > 1 << 20) want = 1 << 20;
        long got = ov_read(&s->vf, dst + done * frameBytes, static_cast<int>(want), 0, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the page sequence; the next read goes on
        // Frames already decoded are handed over before an error is: -1 comes back only when this
        // call has produced none.
        if (got < 0) return done ? done : -1;
        if (got == 0) break;
        // A chained stream whose later link changes the layout would garble the
        // interleaving; end there instead.
        vorbis_info* info = ov_info(&s->vf, section);
        if (!info || info->channels != s->channels) break;
        done += got / frameBytes;
    }
    return done;
}

int Rewind(AudioReaderStream* s) {
    if (!s) return -1;
    return ov_raw_seek(&s->vf, 0) == 0 ? 0 : -1;
}

void Close(AudioReaderStream* s) {
    if (!s) return;
    ov_clear(&s->vf);
    delete s;
}

const AudioReaderPlugin kPlugin = {
    AUDIO_READER_PLUGIN_VERSION, sizeof(AudioReaderPlugin), "ogg vorbis",
    Probe, OpenFile, OpenMemory, GetFormat, Read, Rewind, Close,
};

}  // namespace

// Name and version must both match, or the host gets null. The result points at one constant
// table, so nobody frees it.
extern "C" __attribute__((visibility("default"))) const AudioReaderPlugin* CreateInstance(const char* interfaceName,
                                                                                         uint32_t version) {
    if (!interfaceName || std::strcmp(interfaceName, AUDIO_READER_PLUGIN_INTERFACE) != 0) return nullptr;
    if (version != AUDIO_READER_PLUGIN_VERSION) return nullptr;
    return &kPlugin;
}
