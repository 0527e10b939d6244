// Any bytes as a numbered list file: parsing stays within the text, and
// every entry it yields can be asked for by number without harm.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CLoaderList.h"

namespace {
struct CountingList : CLoaderList {
    int loads = 0;
    int Release(int) override { return 0; }
    int Load(int) override { return ++loads, 0; }
    void Resize() override {}
    void Clear() override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CountingList list;
    list.LoadListFromText(std::string(reinterpret_cast<const char*>(data), size));
    for (int i = -1; i <= list.Count(); ++i) {
        const LoaderEntry* e = list.GetEntry(i);
        if ((i >= 0 && i < list.Count()) != (e != nullptr)) std::abort();
        if (e) e->IntOption("level", 0);
        list.LoadEntry(i);
        list.LoadEntry(i);
    }
    if (list.loads != list.Count()) std::abort();  // each entry is tried once
    list.ReleaseAll();
    return 0;
}
