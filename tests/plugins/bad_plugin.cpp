// Music plug-ins that misbehave, one for each way a damaged one has taken a
// game down or outlived it: built once per BAD_* mode (CMakeLists.txt). Each
// offers the interface as the real one does, unless its mode strikes first.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/AudioReaderPlugin.h"

namespace {

#if defined(BAD_CRASH_ON_LOAD)
// As damaged relocations do: the loader runs this before anything is asked.
__attribute__((constructor)) void Load() { raise(SIGSEGV); }
#elif defined(BAD_HANG_ON_LOAD)
__attribute__((constructor)) void Load() {
    for (;;) pause();
}
#elif defined(BAD_EXIT_ON_LOAD)
// Ends the process as though all were well, without a word.
__attribute__((constructor)) void Load() { _exit(0); }
#elif defined(BAD_FORK_ON_LOAD)
// Starts a process that would run for good (holding on to everything it was
// given, the trial's output too), and names it in the file that
// $BAD_PLUGIN_CHILD_FILE names, so a test can look for it afterwards; with
// $BAD_PLUGIN_THEN_HANG set the loading process hangs too.
__attribute__((constructor)) void Load() {
    const pid_t child = fork();
    if (child == 0) {
        for (;;) pause();
    }
    const char* file = getenv("BAD_PLUGIN_CHILD_FILE");
    const int fd = child > 0 && file ? open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    if (fd >= 0) {
        char text[32];
        const int n = snprintf(text, sizeof text, "%d\n", static_cast<int>(child));
        const ssize_t written = n > 0 ? write(fd, text, static_cast<size_t>(n)) : 0;
        (void)written;
        close(fd);
    }
    if (getenv("BAD_PLUGIN_THEN_HANG")) {
        for (;;) pause();
    }
}
#endif

struct Stream {
    int dummy;
};

int Probe(const void* head, size_t size) { return size >= 4 && std::memcmp(head, "OggS", 4) == 0; }
AudioReaderStream* Open() { return reinterpret_cast<AudioReaderStream*>(new Stream{}); }
AudioReaderStream* OpenFile(const char*) { return Open(); }
AudioReaderStream* OpenMemory(const void*, size_t) { return Open(); }
int GetFormat(AudioReaderStream*, int* rate, int* channels) {
    *rate = 44100;
    *channels = 2;
    return 0;
}
long Read(AudioReaderStream*, int16_t*, long) {
#if defined(BAD_CRASH_ON_READ)
    // Damaged code that runs only once the plug-in is asked to decode.
    raise(SIGSEGV);
#endif
    return 0;
}
int Rewind(AudioReaderStream*) { return 0; }
void Close(AudioReaderStream* s) { delete reinterpret_cast<Stream*>(s); }

const AudioReaderPlugin kApi = {AUDIO_READER_PLUGIN_VERSION, sizeof(AudioReaderPlugin), "misbehaving", Probe,
                                OpenFile, OpenMemory, GetFormat, Read, Rewind, Close};

}  // namespace

extern "C" __attribute__((visibility("default"))) const AudioReaderPlugin* CreateInstance(const char*, uint32_t) {
    return &kApi;
}
