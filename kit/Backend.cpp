#include "Backend.h"

#include "CDialog.h"
#include "CSoundEngine.h"
#include "ShellOpen.h"

#include <atomic>
#include <chrono>
#include <future>
#include <system_error>
#include <cstdio>
#include <cstdlib>

namespace kit {
namespace {
std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}
std::atomic<bool> g_raisePending{false};
std::atomic<void (*)()> g_raiseNotifier{nullptr};
}  // namespace

void PostRaiseRequest() {
    if (g_raisePending.exchange(true)) return;
    if (auto notify = g_raiseNotifier.load()) notify();
}

bool TakeRaiseRequest() { return g_raisePending.exchange(false); }

void SetRaiseNotifier(void (*notify)()) { g_raiseNotifier = notify; }

int RunKeepingWindowAlive(const std::function<int()>& work) {
    std::future<int> result;
    try {
        result = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return work();  // no thread to be had: wait the old way
    }
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        GetBackend().KeepWindowAlive();
        if (result.wait_for(std::chrono::milliseconds(15)) == std::future_status::ready) break;
    }
    return result.get();
}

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
