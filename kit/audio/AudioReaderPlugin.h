// The music reader plug-in's interface: a plain C ABI so that a shared object
// built apart from the game (data/plugin/sound.so) can decode formats the kit
// does not read itself. The kit dlopens the file, calls its "CreateInstance"
// with the interface name and version it wants, and gets a table of functions
// back (or null when the plug-in does not offer that interface or version).
//
// Streams decode to interleaved signed 16-bit frames at the stream's own rate
// and channel count; the kit converts them to the mixer's format.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AUDIO_READER_PLUGIN_INTERFACE "AudioReaderPlugin"
#define AUDIO_READER_PLUGIN_ENTRY "CreateInstance"
#define AUDIO_READER_PLUGIN_VERSION 1u

typedef struct AudioReaderStream AudioReaderStream;  // opaque, the plug-in's

typedef struct AudioReaderPlugin {
    uint32_t version;     // AUDIO_READER_PLUGIN_VERSION of the table's layout
    uint32_t size;        // sizeof(AudioReaderPlugin) as the plug-in was built
    const char* name;     // for logs, e.g. "ogg vorbis"
    // Nonzero when the first bytes of a file look like a format the plug-in reads.
    int (*Probe)(const void* head, size_t size);
    // Null on failure. OpenMemory does not copy: the bytes must outlive the stream.
    AudioReaderStream* (*OpenFile)(const char* path);
    AudioReaderStream* (*OpenMemory)(const void* data, size_t size);
    // 0 on success; rate in Hz, channels 1 or more.
    int (*GetFormat)(AudioReaderStream* stream, int* rate, int* channels);
    // Up to maxFrames interleaved frames into out; the number read, 0 at the end,
    // negative on a decode error.
    long (*Read)(AudioReaderStream* stream, int16_t* out, long maxFrames);
    // Back to the first frame; 0 on success.
    int (*Rewind)(AudioReaderStream* stream);
    void (*Close)(AudioReaderStream* stream);
} AudioReaderPlugin;

// The entry every plug-in exports under AUDIO_READER_PLUGIN_ENTRY.
typedef const AudioReaderPlugin* (*AudioReaderCreateInstance)(const char* interfaceName, uint32_t version);

#ifdef __cplusplus
}
#endif
