// A backend that hands every call on to another (the real SDL one, for the
// probes that run the game in a real window): a probe overrides only what
// it watches or adds to.
#pragma once
#include <memory>
#include <string>

#include "Backend.h"

namespace test {

// Virtual calls made on this object go straight to m_Inner and nothing is kept between them, so a
// subclass changes behaviour only through the methods it overrides. Calls the inner backend makes
// on itself land on its own methods and do not come back through here.
class ForwardingBackend : public kit::Backend {
public:
    // Takes sole ownership of inner. It must not be null, because the methods below dereference it
    // unchecked.
    explicit ForwardingBackend(std::unique_ptr<kit::Backend> inner) : m_Inner(std::move(inner)) {}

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
    // The pixel pointer is handed on as it came, without a copy here. An override that only wants
    // to look at the frame still has to call ForwardingBackend::Present, or the inner backend
    // never gets it.
    void Present(const void* pixels, int width, int height, int pitch, int surfaceType) override {
        m_Inner->Present(pixels, width, height, pitch, surfaceType);
    }
    int PresentType() const override { return m_Inner->PresentType(); }
    void RaiseWindow() override { m_Inner->RaiseWindow(); }
    void PumpEvents() override { m_Inner->PumpEvents(); }
    bool TakeCloseRequest() override { return m_Inner->TakeCloseRequest(); }
    // The result and out both come from the inner backend, so an override that looks at messages
    // should call this once and pass on what it got.
    bool TakeMessage(kit::WindowMessage& out) override { return m_Inner->TakeMessage(out); }
    void PollInput(kit::InputState& state) override { m_Inner->PollInput(state); }
    void ShowSystemCursor(bool show) override { m_Inner->ShowSystemCursor(show); }
    // MicroTicks and SleepUntilMicro share the inner backend's clock. An override that shifts or
    // scales one has to treat the other alike, or sleeps end at the wrong moment.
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
    // Destroyed with the wrapper, after any subclass's own destructor has run.
    std::unique_ptr<kit::Backend> m_Inner;
};

}  // namespace test
