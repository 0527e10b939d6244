// The real game in a real window, given one menu command as if chosen from
// the menu once the game has drawn a few frames: the window tests reach the
// dialogs that no menu item opens this way.
//
//   command_probe COMMAND [OPTION]
//
// The SDL backend is wrapped, not changed: the command is handed on through
// its message queue, everything else goes straight through.
#include <cstdlib>
#include <memory>
#include <string>

#include "CGameApp.h"
#include "StopRequest.h"
#include "sdl/SdlBackend.h"
#include "tests/support/ForwardingBackend.h"

namespace {

class CommandBackend : public test::ForwardingBackend {
public:
    CommandBackend(std::unique_ptr<kit::Backend> inner, int command)
        : ForwardingBackend(std::move(inner)), m_nCommand(command) {}

    void Present(const void* pixels, int width, int height, int pitch, int surfaceType) override {
        ForwardingBackend::Present(pixels, width, height, pitch, surfaceType);
        ++m_nPresents;
    }
    bool TakeMessage(kit::WindowMessage& out) override {
        if (m_nCommand != 0 && m_nPresents >= 10) {
            out = kit::WindowMessage{};
            out.command = m_nCommand;
            m_nCommand = 0;
            return true;
        }
        return ForwardingBackend::TakeMessage(out);
    }

private:
    int m_nCommand;
    int m_nPresents = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    kit::HoldStopSignalsUntilExit();  // as the game's own main does
    kit::SetBackend(std::make_unique<CommandBackend>(kit::MakeSdlBackend(), std::atoi(argv[1])));
    char name[] = "tolvernquist";
    char* args[] = {name, argc > 2 ? argv[2] : nullptr, nullptr};
    int rc = GameMain(argc > 2 ? 2 : 1, args);
    kit::SetBackend(nullptr);
    return rc;
}
