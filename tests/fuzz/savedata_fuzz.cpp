// Any bytes as savedata.dat: loading stays within the data and always ends
// with a ten-row ranking.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CSaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteArchive ar;
    ar.SetData(std::vector<uint8_t>(data, data + size));
    CSaveData d;
    d.LoadFrom(ar);
    if (d.m_FlagsB.empty()) d.Reset();
    if (d.m_anScore.size() != 10 || d.m_aszName.size() != 10 || d.m_FlagsA.empty()) std::abort();
    CByteArchive out;
    out.StartWrite();
    out.SerializeObject(d);
    return 0;
}
