// The backend for tests and tools: no display. Time is a virtual clock that
// moves only when the frame timer waits, so a run is the same every time;
// devices are whatever the test sets before each frame; presented frames and
// the sound output stay in memory.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Backend.h"
#include "CDialog.h"

namespace kit {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    const char* Name() const override { return "headless"; }
    bool CreateMainWindow(const std::string& caption, const std::string& windowClass, int width,
                          int height) override;
    void DestroyMainWindow() override;
    bool HasVideo() override { return m_bVideo; }
    bool SetDisplayMode(bool fullscreen, int bpp) override;
    bool IsFullScreen() const override { return m_bFullScreen; }
    int ScreenBpp() const override { return m_nBpp; }
    void Present(const void* pixels, int width, int height, int pitch, int surfaceType) override;
    void RaiseWindow() override { ++m_nRaised; }

    void PumpEvents() override;
    bool TakeCloseRequest() override;
    bool TakeMessage(WindowMessage& out) override;
    void PollInput(InputState& state) override { state = m_Input; }
    void ShowSystemCursor(bool show) override { m_bSystemCursor = show; }

    uint64_t MicroTicks() override { return m_nMicro; }
    void SleepUntilMicro(uint64_t when) override;

    int MessageBox(const std::string& caption, const std::string& text, int flags) override;

    bool StartAudio(AudioSource* source) override;
    void StopAudio() override;

    void SetMenu(const MenuTemplate* menu) override;
    void SetMenuItemChecked(int command, bool checked) override;
    void OpenDialog(CDialog& dialog) override;
    void RunDialogInput(CDialog& dialog) override;
    void CloseDialog(CDialog& dialog) override;
    bool OpenUrl(const std::string& url) override;
    void KeepWindowAlive() override { ++m_nKeptAlive; }

    // ---- what tests script ------------------------------------------------
    // Called at the start of every pumped frame with the frame's number
    // (1 for the first); set keys, post commands or ask to close from here.
    void SetFrameScript(std::function<void(uint64_t frame)> script) { m_Script = std::move(script); }
    InputState& Input() { return m_Input; }
    void SetKey(int dik, bool down) { m_Input.keys[dik & 255] = down ? 1 : 0; }
    void RequestClose() { m_bClose = true; }
    void PostCommand(int id);
    void SetVideo(bool present) { m_bVideo = present; }
    // Modes SetDisplayMode accepts (bpp values; 0 = the window is always accepted).
    void SetAcceptedFullScreenModes(std::vector<int> modes) { m_AcceptedModes = std::move(modes); }
    // Answers for the next message boxes, in order; when empty a box answers
    // its default button (No for Yes/No boxes with the second default, else OK/Yes).
    void QueueMessageBoxAnswer(int answer) { m_Answers.push_back(answer); }
    struct BoxCall {
        std::string caption, text;
        int flags;
    };
    const std::vector<BoxCall>& MessageBoxes() const { return m_Boxes; }

    // Dialogs: each opened dialog takes the next queued list of actions and
    // carries them out in order; once they are used up the close box is
    // pressed (and a dialog that ignores it is ended with cancel).
    using DialogAction = std::function<void(CDialog&)>;
    void QueueDialog(std::vector<DialogAction> actions) { m_DialogScripts.push_back(std::move(actions)); }
    static DialogAction Click(int id) { return [id](CDialog& d) { d.Click(id); }; }
    static DialogAction Select(int id, int index) { return [id, index](CDialog& d) { d.Select(id, index); }; }
    static DialogAction PressClose() { return [](CDialog& d) { d.Close(); }; }
    static DialogAction PressKey(DialogKey key, bool shift = false) {
        return [key, shift](CDialog& d) { d.PressKey(key, shift); };
    }
    static DialogAction PressEsc() { return PressKey(DialogKey::Escape); }
    static DialogAction PressEnter() { return PressKey(DialogKey::Enter); }
    struct DialogCall {
        int id = 0;
        std::string caption;
        std::vector<Control> atOpen;   // the controls once initialised
        std::vector<Control> atClose;  // the controls when it ended
        // What the controls with procedures of their own painted at opening,
        // and the cursor they asked for, by control id.
        std::vector<std::pair<int, PaintContext>> paints;
        std::vector<std::pair<int, CursorShape>> cursors;
        int result = 0;
        uint64_t frame = 0;  // the pumped frame it opened in
    };
    const std::vector<DialogCall>& Dialogs() const { return m_Dialogs; }
    // The menu the window carries (null when none) and its checked items.
    const MenuTemplate* Menu() const { return m_lpMenu; }
    bool MenuItemChecked(int command) const;
    // Addresses the game asked to open in the browser (nothing is started);
    // with SetOpenUrlFails the opener is taken to have failed.
    const std::vector<std::string>& OpenedUrls() const { return m_Urls; }
    void SetOpenUrlFails(bool fails) { m_bOpenUrlFails = fails; }

    // ---- what tests read --------------------------------------------------
    uint64_t PumpedFrames() const { return m_nPumped; }
    uint64_t PresentedFrames() const { return m_nPresented; }
    // The last presented frame as 0x00RRGGBB pixels, row by row.
    const std::vector<uint32_t>& LastFrame() const { return m_LastFrame; }
    int FrameWidth() const { return m_nFrameW; }
    int FrameHeight() const { return m_nFrameH; }
    uint32_t PixelAt(int x, int y) const;
    // Writes the last frame as a 24-bit BMP; 0 on success.
    int SaveLastFrame(const std::string& file) const;
    // Keeps every presented frame (for strips and determinism checks).
    void KeepFrames(bool keep) { m_bKeepFrames = keep; }
    const std::vector<std::vector<uint32_t>>& KeptFrames() const { return m_Frames; }

    const std::string& WindowCaption() const { return m_Caption; }
    const std::string& WindowClass() const { return m_Class; }
    int WindowWidth() const { return m_nWinW; }
    int WindowHeight() const { return m_nWinH; }
    bool WindowOpen() const { return m_bWindow; }
    int RaiseCount() const { return m_nRaised; }
    // Times the window was kept alive while the game thread waited.
    int KeptAliveCount() const { return m_nKeptAlive; }
    bool SystemCursorShown() const { return m_bSystemCursor; }

    // Sound: every sample the mixer produced while the clock moved.
    void CaptureAudio(bool capture) { m_bCaptureAudio = capture; }
    const std::vector<int16_t>& CapturedAudio() const { return m_Audio; }
    void ClearCapturedAudio() { m_Audio.clear(); }

private:
    void MixUpTo(uint64_t micro);

    bool m_bVideo = true;
    bool m_bWindow = false;
    bool m_bFullScreen = false;
    int m_nBpp = 16;
    std::vector<int> m_AcceptedModes{16, 24, 32};
    std::string m_Caption, m_Class;
    int m_nWinW = 0, m_nWinH = 0;
    int m_nRaised = 0;
    int m_nKeptAlive = 0;
    bool m_bSystemCursor = true;

    InputState m_Input;
    std::function<void(uint64_t)> m_Script;
    bool m_bClose = false;
    std::deque<WindowMessage> m_Messages;
    std::deque<int> m_Answers;
    std::vector<BoxCall> m_Boxes;
    const MenuTemplate* m_lpMenu = nullptr;
    std::vector<int> m_Checked;
    std::deque<std::vector<DialogAction>> m_DialogScripts;
    std::vector<DialogAction> m_CurrentScript;
    size_t m_nScriptStep = 0;
    int m_nClosePresses = 0;
    std::vector<DialogCall> m_Dialogs;
    std::vector<std::string> m_Urls;
    bool m_bOpenUrlFails = false;

    uint64_t m_nMicro = 0;
    uint64_t m_nPumped = 0;
    uint64_t m_nPresented = 0;
    std::vector<uint32_t> m_LastFrame;
    int m_nFrameW = 0, m_nFrameH = 0;
    bool m_bKeepFrames = false;
    std::vector<std::vector<uint32_t>> m_Frames;

    AudioSource* m_lpAudio = nullptr;
    uint64_t m_nSamplesMixed = 0;
    bool m_bCaptureAudio = false;
    std::vector<int16_t> m_Audio;
};

// Installs a fresh headless backend as the process's backend and returns it.
HeadlessBackend* InstallHeadlessBackend();

}  // namespace kit
