#include "Backend.h"

#include "CDialog.h"
#include "CSoundEngine.h"
#include "ShellOpen.h"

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

void Backend::RunDialogInput(CDialog& dialog) {
    dialog.Close();
    // A procedure that ignores the close box must not hold the game forever.
    if (!dialog.Ended()) dialog.EndDialog(kIdCancel);
}

bool Backend::OpenUrl(const std::string& url) { return SpawnUrlOpener(url); }

}  // namespace kit
