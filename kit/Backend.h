// The one seam between the kit and the machine. Two implementations exist:
// kit/sdl (a real window, devices and sound card) and kit/headless (a virtual
// clock, scripted devices, frames and sound kept in memory). Everything above
// this interface is shared, so the game cannot tell which one runs it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CResource.h"

namespace kit {

class CDialog;

// Devices as sampled once per poll. Keys are DirectInput scan codes (0x01 Esc,
// 0x2C Z, 0xC8 up arrow, ...): backends map the keyboard's physical keys onto
// them, so bindings follow key positions rather than layouts.
struct InputState {
    uint8_t keys[256] = {};
    bool joyPresent = false;
    int joyX = 0, joyY = 0;       // -1000 .. 1000
    uint32_t joyButtons = 0;      // bit i = button i + 1
    int mouseX = 0, mouseY = 0;   // game-view pixels
    uint32_t mouseButtons = 0;    // bit 0 left, 1 right, 2 middle
};

// Pulled by the audio device (on its own thread in the SDL backend, on the game
// thread once per frame in the headless one): fill `frames` stereo frames.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void Mix(int16_t* stereo, int frames) = 0;
};

enum MessageBoxFlags : int {
    kMbOk = 0,
    kMbYesNo = 4,
    kMbDefaultButton2 = 0x100,
    kMbTopMost = 0x40000,
};
enum MessageBoxResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// A window message the backend hands to the application's hooks
// (menu commands arrive as command = the menu item id).
struct WindowMessage {
    enum Kind { Command, Activate, Deactivate } kind = Command;
    int command = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // Window and display. HasVideo() false means the machine has no display at
    // all (the game then reports that it cannot draw and ends).
    virtual bool CreateMainWindow(const std::string& caption, const std::string& windowClass,
                                  int width, int height) = 0;
    virtual void DestroyMainWindow() = 0;
    virtual bool HasVideo() = 0;
    // Tries one display mode; bpp 0 with fullscreen false is the window.
    virtual bool SetDisplayMode(bool fullscreen, int bpp) = 0;
    virtual bool IsFullScreen() const = 0;
    virtual int ScreenBpp() const = 0;
    // The finished frame: surfaceType is the kit's plane type (3 RGB565, 7 32-bit).
    virtual void Present(const void* pixels, int width, int height, int pitch, int surfaceType) = 0;
    // The plane type the display holds natively (the draw device converts
    // the frame to it once, itself), or 0 when every type is as good.
    virtual int PresentType() const { return 0; }
    virtual void RaiseWindow() {}

    // Messages and input. PumpEvents drains the platform's queue; the close box
    // and menu commands come back through the two Take... calls.
    virtual void PumpEvents() = 0;
    virtual bool TakeCloseRequest() = 0;
    virtual bool TakeMessage(WindowMessage& out) { return false; }
    virtual void PollInput(InputState& state) = 0;
    virtual void ShowSystemCursor(bool show) {}

    // Time, in microseconds of a monotonic clock (virtual in headless).
    virtual uint64_t MicroTicks() = 0;
    virtual void SleepUntilMicro(uint64_t when) = 0;

    virtual int MessageBox(const std::string& caption, const std::string& text, int flags) = 0;

    // The main window's menu (null: none); set before the window is created,
    // it adds its height above the game view. Commands come back through
    // TakeMessage.
    virtual void SetMenu(const MenuTemplate* menu) {}
    virtual void SetMenuItemChecked(int command, bool checked) {}
    // A modal dialog's life: opened once its procedure has initialised it,
    // then RunDialogInput is called until the dialog has ended; it waits for
    // the user's next action and carries it out through CDialog's Click,
    // Select, Close, Cancel or Accept. A backend that cannot show dialogs
    // closes them.
    virtual void OpenDialog(CDialog& dialog) {}
    virtual void RunDialogInput(CDialog& dialog);
    virtual void CloseDialog(CDialog& dialog) {}
    // Called over and over while the game thread waits on something that is
    // not the user (an upload): the window keeps showing the last frame and
    // the open dialog and keeps taking its events, so the desktop never sees
    // it hang; the user's actions are not acted on, a close request is kept
    // for later. Each call lasts a frame or less.
    virtual void KeepWindowAlive() {}
    // Opens an http or https address in the user's browser; false when it
    // could not be handed on.
    virtual bool OpenUrl(const std::string& url);

    // Sound output: 44100 Hz, 16-bit stereo.
    virtual bool StartAudio(AudioSource* source) = 0;
    virtual void StopAudio() = 0;
    virtual void LockAudio() {}
    virtual void UnlockAudio() {}
};

Backend& GetBackend();
// Installs the backend for the rest of the process (the entry point or a test does this once).
void SetBackend(std::unique_ptr<Backend> backend);
bool HasBackend();

// Requests to bring the main window forward, from any thread (the
// single-instance guard's). Requests that come before the main thread has
// taken them fold into one, so a flood of them costs a frame nothing.
void PostRaiseRequest();
// On the main thread: true once after one or more requests.
bool TakeRaiseRequest();
// Called (on the posting thread) when a request arrives while none is
// waiting, so a backend that blocks in its event queue can wake up; null: none.
void SetRaiseNotifier(void (*notify)());

// Runs work on a thread of its own and keeps the window alive (above) on
// this one until it is done; work's result.
int RunKeepingWindowAlive(const std::function<int()>& work);

constexpr int kAudioRate = 44100;

}  // namespace kit
