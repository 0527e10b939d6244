// Drives the WAVE reader and the rate conversion behind it with arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CRateConverter.h"
#include "CWaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CWaveReader reader;
    if (reader.Open(std::string(reinterpret_cast<const char*>(data), size)) != CWaveReader::kOk) return 0;
    CRateConverter conv;
    conv.Configure(reader.Rate(), reader.Channels());
    std::vector<int16_t> block(static_cast<size_t>(257) * static_cast<size_t>(reader.Channels()));
    std::vector<int16_t> out;
    long total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (;;) {
            long n = reader.Read(block.data(), 257);
            if (n <= 0) break;
            total += n;
            conv.Process(block.data(), n, out);
            // Keep the memory of a long, low-rate file bounded.
            if (out.size() > (1u << 20)) out.clear();
        }
        reader.Rewind();
    }
    if (total != 2 * reader.TotalFrames()) __builtin_trap();
    return 0;
}
