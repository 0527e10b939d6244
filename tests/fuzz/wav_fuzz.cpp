// Drives the WAVE reader and the whole-sound decode behind it with arbitrary
// bytes. Nothing is thrown away: the reader's size cap is what keeps a long,
// slow file from taking the memory, so a file it lets through must decode to
// exactly the size promised, the same again after a rewind, and the same when
// converted in small odd pieces into one buffer of that size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CRateConverter.h"
#include "CSound.h"
#include "CWaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CWaveReader reader;
    if (reader.Open(std::string(reinterpret_cast<const char*>(data), size)) != CWaveReader::kOk) return 0;
    const uint64_t promised = CRateConverter::StreamFrames(reader.Rate(), static_cast<uint64_t>(reader.TotalFrames()));
    std::vector<int16_t> whole;
    if (CSound::Decode(reader, whole) != 0) __builtin_trap();
    if (whole.size() != 2 * promised) __builtin_trap();

    reader.Rewind();
    CRateConverter conv;
    conv.Configure(reader.Rate(), reader.Channels());
    std::vector<int16_t> block(static_cast<size_t>(257) * static_cast<size_t>(reader.Channels()));
    std::vector<int16_t> pieces(whole.size());
    size_t used = 0;
    for (;;) {
        const long n = reader.Read(block.data(), 257);
        if (n <= 0) break;
        if (used + static_cast<size_t>(conv.OutputFrames(n)) > promised) __builtin_trap();
        used += static_cast<size_t>(conv.Process(block.data(), n, pieces.data() + 2 * used));
    }
    if (used != promised || pieces != whole) __builtin_trap();
    return 0;
}
