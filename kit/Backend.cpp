#include "Backend.h"

#include "CSoundEngine.h"

#include <cstdio>
#include <cstdlib>

namespace kit {
namespace {
std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}
}  // namespace

Backend& GetBackend() {
    if (!Slot()) {
        std::fprintf(stderr, "kit: no backend installed\n");
        std::abort();
    }
    return *Slot();
}

void SetBackend(std::unique_ptr<Backend> backend) {
    // The mixer must hand itself to the new backend, which may even sit at
    // the old one's address.
    CSoundEngine::Get().ForgetBackend();
    Slot() = std::move(backend);
}
bool HasBackend() { return Slot() != nullptr; }

}  // namespace kit
