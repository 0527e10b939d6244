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
#include "sdl/SdlBackend.h"

namespace {

class CommandBackend : public kit::Backend {
public:
    CommandBackend(std::unique_ptr<kit::Backend> inner, int command) : m_Inner(std::move(inner)), m_nCommand(command) {}

    const char* Name() const override { return m_Inner->Name(); }
    bool CreateMainWindow(const std::string& caption, const std::string& windowClass, int width,
                          int height) override {
        return m_Inner->CreateMainWindow(caption, windowClass, width, height);
    }
    void DestroyMainWindow() override { m_Inner->DestroyMainWindow(); }
    bool HasVideo() override { return m_Inner->HasVideo(); }
    bool SetDisplayMode(bool fullscreen, int bpp) override { return m_Inner->SetDisplayMode(fullscreen, bpp); }
    bool IsFullScreen() const override { return m_Inner->IsFullScreen(); }
    int ScreenBpp() const override { return m_Inner->ScreenBpp(); }
    void Present(const void* pixels, int width, int height, int pitch, int surfaceType) override {
        m_Inner->Present(pixels, width, height, pitch, surfaceType);
        ++m_nPresents;
    }
    int PresentType() const override { return m_Inner->PresentType(); }
    void RaiseWindow() override { m_Inner->RaiseWindow(); }
    void PumpEvents() override { m_Inner->PumpEvents(); }
    bool TakeCloseRequest() override { return m_Inner->TakeCloseRequest(); }
    bool TakeMessage(kit::WindowMessage& out) override {
        if (m_nCommand != 0 && m_nPresents >= 10) {
            out = kit::WindowMessage{};
            out.command = m_nCommand;
            m_nCommand = 0;
            return true;
        }
        return m_Inner->TakeMessage(out);
    }
    void PollInput(kit::InputState& state) override { m_Inner->PollInput(state); }
    void ShowSystemCursor(bool show) override { m_Inner->ShowSystemCursor(show); }
    uint64_t MicroTicks() override { return m_Inner->MicroTicks(); }
    void SleepUntilMicro(uint64_t when) override { m_Inner->SleepUntilMicro(when); }
    int MessageBox(const std::string& caption, const std::string& text, int flags) override {
        return m_Inner->MessageBox(caption, text, flags);
    }
    void SetMenu(const kit::MenuTemplate* menu) override { m_Inner->SetMenu(menu); }
    void SetMenuItemChecked(int command, bool checked) override { m_Inner->SetMenuItemChecked(command, checked); }
    void OpenDialog(kit::CDialog& dialog) override { m_Inner->OpenDialog(dialog); }
    void RunDialogInput(kit::CDialog& dialog) override { m_Inner->RunDialogInput(dialog); }
    void CloseDialog(kit::CDialog& dialog) override { m_Inner->CloseDialog(dialog); }
    void KeepWindowAlive() override { m_Inner->KeepWindowAlive(); }
    bool OpenUrl(const std::string& url) override { return m_Inner->OpenUrl(url); }
    bool StartAudio(kit::AudioSource* source) override { return m_Inner->StartAudio(source); }
    void StopAudio() override { m_Inner->StopAudio(); }
    void LockAudio() override { m_Inner->LockAudio(); }
    void UnlockAudio() override { m_Inner->UnlockAudio(); }

private:
    std::unique_ptr<kit::Backend> m_Inner;
    int m_nCommand;
    int m_nPresents = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    kit::SetBackend(std::make_unique<CommandBackend>(kit::MakeSdlBackend(), std::atoi(argv[1])));
    char name[] = "tolvernquist";
    char* args[] = {name, argc > 2 ? argv[2] : nullptr, nullptr};
    int rc = GameMain(argc > 2 ? 2 : 1, args);
    kit::SetBackend(nullptr);
    return rc;
}
