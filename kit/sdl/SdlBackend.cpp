#include "SdlBackend.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "CDialog.h"
#include "SdlKeys.h"
#include "SdlUi.h"
#include "SdlWindowManager.h"
#include "StopRequest.h"

namespace kit {
namespace {

// The event the guard's thread pushes to wake whichever loop is taking events.
std::atomic<Uint32> g_raiseEvent{0};

// SDL looks for a sound device through libasound, whose default error handler
// writes each step of a search that finds none to stderr; the game says in one
// line of its own that there is no sound device.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void PushRaiseEvent() {
    SDL_Event e{};
    e.type = g_raiseEvent.load();
    if (e.type != 0) SDL_PushEvent(&e);
}

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;
    const char* Name() const override { return "sdl"; }
    bool CreateMainWindow(const std::string& caption, const std::string& windowClass, int width,
                          int height) override;
    void DestroyMainWindow() override;
    bool HasVideo() override { return m_bVideo; }
    bool SetDisplayMode(bool fullscreen, int bpp) override;
    bool IsFullScreen() const override { return m_bFullScreen; }
    int ScreenBpp() const override { return m_nBpp; }
    void Present(const void* pixels, int width, int height, int pitch, int surfaceType) override;
    // Renderers keep 32-bit textures; a 16-bit one is converted by SDL at every upload.
    int PresentType() const override { return m_nPresentType; }
    void RaiseWindow() override;
    void PumpEvents() override;
    bool TakeCloseRequest() override {
        bool c = m_bClose;
        m_bClose = false;
        return c;
    }
    bool TakeMessage(WindowMessage& out) override;
    void PollInput(InputState& state) override { state = m_Input; }
    void ShowSystemCursor(bool show) override;
    uint64_t MicroTicks() override;
    void SleepUntilMicro(uint64_t when) override;
    int MessageBox(const std::string& caption, const std::string& text, int flags) override;
    bool StartAudio(AudioSource* source) override;
    void StopAudio() override;
    void LockAudio() override {
        if (m_Audio) SDL_LockAudioDevice(m_Audio);
    }
    void UnlockAudio() override {
        if (m_Audio) SDL_UnlockAudioDevice(m_Audio);
    }
    void SetMenu(const MenuTemplate* menu) override { m_Ui.SetMenu(menu); }
    void SetMenuItemChecked(int command, bool checked) override { m_Ui.SetChecked(command, checked); }
    void OpenDialog(CDialog& dialog) override;
    void RunDialogInput(CDialog& dialog) override;
    void CloseDialog(CDialog& dialog) override;
    void KeepWindowAlive() override;

private:
    static void AudioCallback(void* user, Uint8* stream, int len);
    void SetIcon();
    // SDL gives a button event the place where it last saw the pointer,
    // which can be one the pointer has left unseen (a window resized under
    // it, a move into the window it was not told of). X tells where each
    // press and release happened: that place is put on SDL's event as it is
    // queued, before the renderer turns it into the picture's pixels.
    static int SDLCALL PlaceClick(void* self, SDL_Event* e);
    void OpenController();
    void UpdateJoystick();
    void UpdatePointer(int logicalY);
    // A frame on the screen: the game view (and what the user interface
    // draws over it) make one picture of the view's size with the menu bar
    // above it, scaled onto the window with its aspect kept. A window of
    // another size (full screen) has the picture drawn into a texture of its
    // own first, so that nothing drawn into it can miss the letterbox.
    void DrawGameView();
    void ShowPicture();
    // What every loop that takes SDL events does alike (the frame pump, the
    // dialogs' and the boxes' loops): the close box and the guard's raise
    // requests. True when the event was one of these.
    bool HandleWindowEvent(const SDL_Event& e);
    // What a modal loop (a dialog or a message box) learns from one event.
    struct ModalEvent {
        bool close = false;                 // the window's close box
        SDL_Keycode key = SDLK_UNKNOWN;     // a key pressed
        bool repeat = false;                // ... held down, repeating
        bool shift = false;
        bool alt = false;
    };
    ModalEvent HandleModalEvent(const SDL_Event& e);
    void HandleSharedEvent(const SDL_Event& e);
    // What the frame loop does with an event that is neither the bar's nor the window's.
    void GameEvent(const SDL_Event& e);
    // A menu, a dialog or a box owns the keys and buttons of its time: keys
    // held as it opens or pressed while it is open count for the game only
    // once they have been let go and pressed anew.
    void BeginModal();
    void TrackModalKey(const SDL_Event& e);
    void EndModal();
    // The menu's own loop, while the user works it: the game stands still.
    void RunMenu();
    int SystemMessageBox(const std::string& caption, const std::string& text, int flags);

    bool m_bVideo = false;
    unsigned long m_nXWindow = 0;  // the window's own on X (0: not on X)
    struct {
        int button = 0;  // SDL's number of the button (0: none waiting)
        int x = 0, y = 0;
    } m_XClick;
    bool m_bFullScreen = false;
    // Full screen made by the window itself (no window manager to ask), and
    // where the window stood before.
    bool m_bOwnFullScreen = false;
    int m_nWindowX = 0, m_nWindowY = 0;
    int m_nBpp = 16;
    bool m_bClose = false;
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    SDL_Texture* m_Picture = nullptr;  // the picture, when the window is not its size
    Uint32 m_nTextureFormat = 0;
    int m_nPresentType = 7;  // the kit's type of the frames the renderer takes best
    int m_nViewW = 640, m_nViewH = 480;
    InputState m_Input;
    // A key pressed and released within one pump still counts as pressed for
    // that frame; its release is applied at the next pump.
    uint8_t m_PressedThisPump[256] = {};
    std::vector<int> m_DeferredKeyUps;
    uint32_t m_nMouseDownThisPump = 0;
    uint32_t m_nDeferredMouseUps = 0;
    SDL_GameController* m_Controller = nullptr;
    SDL_Joystick* m_Joystick = nullptr;
    SDL_AudioDeviceID m_Audio = 0;
    AudioSource* m_lpSource = nullptr;
    uint64_t m_nFreq;
    uint64_t m_nStart;
    // The menu bar above the game view and the dialogs.
    SdlUi m_Ui;
    int m_nMenuH = 0;
    std::deque<WindowMessage> m_Messages;
    bool m_bGameCursor = true;     // what the game asked for
    bool m_bCursorOverUi = false;  // the pointer is on the menu bar
    bool m_bInDialog = false;
    bool m_bInMenu = false;
    uint8_t m_Swallowed[256] = {};
    // The dialog being run, drawn behind a message box it asks for.
    CDialog* m_lpDialog = nullptr;
};

SdlBackend::SdlBackend() {
    SDL_SetMainReady();
    // The program hears SIGINT and SIGTERM itself, in every loop that waits
    // (SDL's own handler would tell only the frame loop).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    m_nFreq = SDL_GetPerformanceFrequency();
    m_nStart = SDL_GetPerformanceCounter();
    // Set before there is anything in the queue, which setting it empties.
    SDL_SetEventFilter(&SdlBackend::PlaceClick, this);
    Uint32 raise = SDL_RegisterEvents(1);
    if (raise != static_cast<Uint32>(-1)) {
        g_raiseEvent = raise;
        SetRaiseNotifier(&PushRaiseEvent);
    }
}

SdlBackend::~SdlBackend() {
    SetRaiseNotifier(nullptr);
    StopAudio();
    DestroyMainWindow();
    SDL_SetEventFilter(nullptr, nullptr);
    if (m_Controller) SDL_GameControllerClose(m_Controller);
    if (m_Joystick) SDL_JoystickClose(m_Joystick);
    SDL_Quit();
}

bool SdlBackend::CreateMainWindow(const std::string& caption, const std::string& windowClass, int width,
                                  int height) {
    m_nViewW = width;
    m_nViewH = height;
    // The X11 backend names the window class after this variable.
    setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 1);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // No display: the program still runs its start-up and reports it.
        std::fprintf(stderr, "tolvernquist: no display (%s)\n", SDL_GetError());
        m_bVideo = false;
        return true;
    }
    // With no display SDL falls back on drivers that show nothing; a game (and
    // its questions) nobody can see would wait for an answer for ever, so
    // those count as no display unless they were asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!SDL_strcmp(driver, "offscreen") || !SDL_strcmp(driver, "dummy")) &&
        !(asked && !SDL_strcasecmp(asked, driver))) {
        std::fprintf(stderr, "tolvernquist: no display\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_bVideo = false;
        return true;
    }
    // The menu bar takes its own rows above the game view.
    m_nMenuH = m_Ui.MenuHeight();
    m_Window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height + m_nMenuH, SDL_WINDOW_HIDDEN);
    if (!m_Window) {
        std::fprintf(stderr, "tolvernquist: cannot open a window (%s)\n", SDL_GetError());
        m_bVideo = false;
        return true;
    }
    m_nXWindow = XWindowOf(m_Window);
    if (m_nXWindow != 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_Renderer) m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_Renderer) {
        std::fprintf(stderr, "tolvernquist: no renderer (%s)\n", SDL_GetError());
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        m_bVideo = false;
        return true;
    }
    SDL_RenderSetLogicalSize(m_Renderer, width, height + m_nMenuH);
    // The OpenGL renderers (Mesa's software one among them) store a texture's
    // bytes red first and take frames in that order with a plain copy, where
    // blue first costs them a turn of every pixel, three times the upload;
    // SDL's own software renderer draws into the window's blue-first surface.
    SDL_RendererInfo info{};
    const bool gl =
        SDL_GetRendererInfo(m_Renderer, &info) == 0 && info.name && std::strncmp(info.name, "opengl", 6) == 0;
    m_nPresentType = gl ? 8 : 7;
    // Message boxes need the user interface even in a window without a menu.
    if (!m_Ui.Init(m_Window, m_Renderer, width, height)) m_nMenuH = 0;
    SetIcon();
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    OpenController();
    m_bVideo = true;
    SDL_ShowWindow(m_Window);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
    SDL_RenderPresent(m_Renderer);
    return true;
}

int SDLCALL SdlBackend::PlaceClick(void* user, SDL_Event* e) {
    auto* self = static_cast<SdlBackend*>(user);
    if (e->type == SDL_SYSWMEVENT) {
        int button = 0, x = 0, y = 0;
        if (XButtonEvent(*e, self->m_nXWindow, button, x, y)) self->m_XClick = {button, x, y};
        return 0;  // read here, and by nobody else
    }
    if ((e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP) && self->m_XClick.button != 0 &&
        self->m_XClick.button == e->button.button) {
        e->button.x = self->m_XClick.x;
        e->button.y = self->m_XClick.y;
        self->m_XClick.button = 0;
    }
    return 1;
}

void SdlBackend::SetIcon() {
    // A small emblem drawn here: a dark disc with a pale swept wing.
    const int n = 32;
    std::vector<Uint32> px(n * n, 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float dx = x - 15.5f, dy = y - 15.5f;
            float d2 = dx * dx + dy * dy;
            Uint32 c = 0;
            if (d2 < 15.5f * 15.5f) c = 0xFF1B2A4Au;
            if (d2 < 15.5f * 15.5f && d2 > 13.5f * 13.5f) c = 0xFF6FD3FFu;
            bool wing = (y > 8 && y < 24 && x > 6 && x < 26 && (x - 6) > 2 * (y - 16 < 0 ? 16 - y : y - 16) - 2);
            if (wing && d2 < 13.5f * 13.5f) c = 0xFFF2F6FFu;
            px[static_cast<size_t>(y * n + x)] = c;
        }
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), n, n, 32, n * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
        SDL_SetWindowIcon(m_Window, s);
        SDL_FreeSurface(s);
    }
}

void SdlBackend::OpenController() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            m_Controller = SDL_GameControllerOpen(i);
            if (m_Controller) return;
        }
    }
    if (SDL_NumJoysticks() > 0) m_Joystick = SDL_JoystickOpen(0);
}

void SdlBackend::DestroyMainWindow() {
    m_Ui.Shutdown();
    if (m_Texture) SDL_DestroyTexture(m_Texture);
    if (m_Picture) SDL_DestroyTexture(m_Picture);
    m_Picture = nullptr;
    if (m_Renderer) SDL_DestroyRenderer(m_Renderer);
    if (m_Window) SDL_DestroyWindow(m_Window);
    m_Texture = nullptr;
    m_Renderer = nullptr;
    m_Window = nullptr;
}

bool SdlBackend::SetDisplayMode(bool fullscreen, int bpp) {
    if (!m_bVideo || !m_Window) return false;
    if (!fullscreen) {
        if (m_bOwnFullScreen) {
            SDL_SetWindowSize(m_Window, m_nViewW, m_nViewH + m_nMenuH);
            SDL_SetWindowPosition(m_Window, m_nWindowX, m_nWindowY);
            SDL_SetWindowBordered(m_Window, SDL_TRUE);
            m_bOwnFullScreen = false;
        } else {
            SDL_SetWindowFullscreen(m_Window, 0);
        }
        m_bFullScreen = false;
        m_nBpp = 16;
        return true;
    }
    if (bpp != 16 && bpp != 24 && bpp != 32) return false;
    // Full screen keeps the desktop's mode and scales the view, aspect kept
    // (the renderer's logical size does that in any window size).
    if (m_bFullScreen) {
        // Already there: only the depth changes.
    } else if (WindowManagerRuns(m_Window)) {
        if (SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    } else {
        // With nobody to ask, the window covers the display itself; asking
        // SDL would have it take the display's size for one it never got.
        SDL_Rect r;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_Window)), &r) != 0) return false;
        SDL_GetWindowPosition(m_Window, &m_nWindowX, &m_nWindowY);
        SDL_SetWindowBordered(m_Window, SDL_FALSE);
        SDL_SetWindowPosition(m_Window, r.x, r.y);
        SDL_SetWindowSize(m_Window, r.w, r.h);
        SDL_RaiseWindow(m_Window);
        m_bOwnFullScreen = true;
    }
    m_bFullScreen = true;
    m_nBpp = bpp;
    return true;
}

void SdlBackend::Present(const void* pixels, int width, int height, int pitch, int surfaceType) {
    if (!m_Renderer) return;
    Uint32 format = SDL_PIXELFORMAT_RGB565;
    switch (surfaceType) {
        case 3: format = SDL_PIXELFORMAT_RGB565; break;
        case 4: format = SDL_PIXELFORMAT_RGB555; break;
        case 5: format = SDL_PIXELFORMAT_BGR24; break;
        case 6: format = SDL_PIXELFORMAT_RGB24; break;
        case 8: format = SDL_PIXELFORMAT_XBGR8888; break;
        default: format = SDL_PIXELFORMAT_XRGB8888; break;
    }
    if (!m_Texture || m_nTextureFormat != format) {
        if (m_Texture) SDL_DestroyTexture(m_Texture);
        m_Texture = SDL_CreateTexture(m_Renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        m_nTextureFormat = format;
        if (!m_Texture) return;
    }
    SDL_UpdateTexture(m_Texture, nullptr, pixels, pitch);
    DrawGameView();
    m_Ui.Draw();
    ShowPicture();
}

void SdlBackend::DrawGameView() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_Renderer, &w, &h);
    if (w != m_nViewW || h != m_nViewH + m_nMenuH) {
        if (!m_Picture) {
            m_Picture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m_nViewW,
                                          m_nViewH + m_nMenuH);
        }
        if (m_Picture) SDL_SetRenderTarget(m_Renderer, m_Picture);
    }
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
    if (!m_Texture) return;
    SDL_Rect view{0, m_nMenuH, m_nViewW, m_nViewH};
    SDL_RenderCopy(m_Renderer, m_Texture, nullptr, &view);
}

void SdlBackend::ShowPicture() {
    if (SDL_GetRenderTarget(m_Renderer)) {
        SDL_SetRenderTarget(m_Renderer, nullptr);
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);
        SDL_RenderCopy(m_Renderer, m_Picture, nullptr, nullptr);
    }
    SDL_RenderPresent(m_Renderer);
}

bool SdlBackend::TakeMessage(WindowMessage& out) {
    if (m_Messages.empty()) return false;
    out = m_Messages.front();
    m_Messages.pop_front();
    return true;
}

void SdlBackend::ShowSystemCursor(bool show) {
    m_bGameCursor = show;
    SDL_ShowCursor(show || m_bCursorOverUi || m_bInDialog || m_bInMenu ? SDL_ENABLE : SDL_DISABLE);
}

// Over the menu bar the system's pointer shows, whatever the game draws.
void SdlBackend::UpdatePointer(int logicalY) {
    bool over = m_nMenuH > 0 && (logicalY < m_nMenuH || m_Ui.WantsPointer());
    if (over == m_bCursorOverUi) return;
    m_bCursorOverUi = over;
    ShowSystemCursor(m_bGameCursor);
}

void SdlBackend::OpenDialog(CDialog& dialog) {
    BeginModal();
    m_bInDialog = true;
    m_lpDialog = &dialog;
    ShowSystemCursor(m_bGameCursor);
}

SdlBackend::ModalEvent SdlBackend::HandleModalEvent(const SDL_Event& e) {
    ModalEvent out;
    m_Ui.ProcessEvent(e);
    TrackModalKey(e);
    switch (e.type) {
        case SDL_QUIT:
            out.close = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.close = true;
            break;
        case SDL_KEYDOWN:
            out.key = e.key.keysym.sym;
            out.repeat = e.key.repeat != 0;
            out.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            out.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            break;
        default:
            if (!HandleWindowEvent(e)) HandleSharedEvent(e);
            break;
    }
    // Acted on by the game once the dialog or box is over.
    if (out.close) m_bClose = true;
    return out;
}

namespace {
// The dialog keys among the keys pressed (false for the others). Keys held
// down repeat for moving about, not for pressing.
bool DialogKeyOf(SDL_Keycode key, bool alt, bool repeat, DialogKey& out) {
    switch (key) {
        case SDLK_TAB: out = DialogKey::Tab; return true;
        case SDLK_UP: out = alt ? DialogKey::OpenList : DialogKey::Up; return !(alt && repeat);
        case SDLK_DOWN: out = alt ? DialogKey::OpenList : DialogKey::Down; return !(alt && repeat);
        case SDLK_LEFT: out = DialogKey::Left; return true;
        case SDLK_RIGHT: out = DialogKey::Right; return true;
        default: break;
    }
    if (repeat) return false;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = DialogKey::Enter; return true;
        case SDLK_SPACE: out = DialogKey::Space; return true;
        case SDLK_ESCAPE: out = DialogKey::Escape; return true;
        case SDLK_F4: out = DialogKey::OpenList; return true;
        default: return false;
    }
}
}  // namespace

void SdlBackend::RunDialogInput(CDialog& dialog) {
    if (!m_bVideo || !m_Renderer || !m_Ui.Ready()) {
        Backend::RunDialogInput(dialog);
        return;
    }
    // One user action a call; the keys still queued wait for the next.
    while (!StopRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ModalEvent m = HandleModalEvent(e);
            DialogKey key;
            if (m.key != SDLK_UNKNOWN && DialogKeyOf(m.key, m.alt, m.repeat, key)) {
                dialog.PressKey(key, m.shift);
                return;
            }
        }
        DrawGameView();
        std::function<void(CDialog&)> clicked = m_Ui.DrawDialog(dialog);
        ShowPicture();
        if (clicked) {
            clicked(dialog);
            return;
        }
        SDL_Delay(10);
    }
}

void SdlBackend::RunMenu() {
    BeginModal();
    m_bInMenu = true;
    ShowSystemCursor(m_bGameCursor);
    while (m_Ui.MenuActive()) {
        if (StopRequested()) {
            m_Ui.CloseMenu();
            break;
        }
        SDL_Event e;
        while (m_Ui.MenuActive() && SDL_PollEvent(&e)) {
            if (HandleWindowEvent(e)) {
                // The close box folds the menu away and ends the game.
                if (m_bClose) m_Ui.CloseMenu();
                continue;
            }
            TrackModalKey(e);
            m_Ui.MenuEvent(e, m_Messages);
            HandleSharedEvent(e);
        }
        if (!m_Ui.MenuActive() || !m_Renderer) break;
        DrawGameView();
        m_Ui.Draw();
        ShowPicture();
        SDL_Delay(10);
    }
    m_bInMenu = false;
    EndModal();
}

void SdlBackend::BeginModal() {
    // (A key whose release waits for the next pump is no longer held.)
    for (int i = 0; i < 256; ++i) {
        if (m_Input.keys[i] && std::find(m_DeferredKeyUps.begin(), m_DeferredKeyUps.end(), i) == m_DeferredKeyUps.end()) {
            m_Swallowed[i] = 1;
        }
    }
}

void SdlBackend::TrackModalKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return;
    const int dik = DikFromScancode(e.key.keysym.scancode);
    if (dik > 0) m_Swallowed[dik] = e.type == SDL_KEYDOWN ? 1 : 0;
}

void SdlBackend::EndModal() {
    // Keys let go of while the menu, the dialog or the box had them would
    // otherwise stay held.
    std::memset(m_Input.keys, 0, sizeof m_Input.keys);
    std::memset(m_PressedThisPump, 0, sizeof m_PressedThisPump);
    m_DeferredKeyUps.clear();
    m_Input.mouseButtons = 0;
    m_nMouseDownThisPump = m_nDeferredMouseUps = 0;
    ShowSystemCursor(m_bGameCursor);
}

void SdlBackend::CloseDialog(CDialog&) {
    m_bInDialog = false;
    m_lpDialog = nullptr;
    EndModal();
}

void SdlBackend::KeepWindowAlive() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        m_Ui.ProcessEvent(e);
        TrackModalKey(e);
        HandleWindowEvent(e);
    }
    if (!m_Renderer) {
        SDL_Delay(10);
        return;
    }
    DrawGameView();
    // What the dialog would do on a click is dropped: it waits with the game.
    if (m_lpDialog && m_nMenuH > 0) m_Ui.DrawDialog(*m_lpDialog);
    ShowPicture();
}

bool SdlBackend::HandleWindowEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        m_bClose = true;
        return true;
    }
    if (e.type != 0 && e.type == g_raiseEvent.load()) {
        if (TakeRaiseRequest()) RaiseWindow();
        return true;
    }
    return false;
}

void SdlBackend::RaiseWindow() {
    if (!m_Window) return;
    SDL_RestoreWindow(m_Window);
    SDL_ShowWindow(m_Window);
    SDL_RaiseWindow(m_Window);
}

void SdlBackend::UpdateJoystick() {
    m_Input.joyPresent = false;
    m_Input.joyX = m_Input.joyY = 0;
    m_Input.joyButtons = 0;
    if (m_Controller) {
        m_Input.joyPresent = true;
        int x = SDL_GameControllerGetAxis(m_Controller, SDL_CONTROLLER_AXIS_LEFTX) * 1000 / 32767;
        int y = SDL_GameControllerGetAxis(m_Controller, SDL_CONTROLLER_AXIS_LEFTY) * 1000 / 32767;
        if (SDL_GameControllerGetButton(m_Controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -1000;
        if (SDL_GameControllerGetButton(m_Controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 1000;
        if (SDL_GameControllerGetButton(m_Controller, SDL_CONTROLLER_BUTTON_DPAD_UP)) y = -1000;
        if (SDL_GameControllerGetButton(m_Controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = 1000;
        m_Input.joyX = x;
        m_Input.joyY = y;
        const SDL_GameControllerButton order[] = {
            SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
            SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START};
        for (int i = 0; i < 8; ++i) {
            if (SDL_GameControllerGetButton(m_Controller, order[i])) m_Input.joyButtons |= 1u << i;
        }
    } else if (m_Joystick) {
        m_Input.joyPresent = true;
        m_Input.joyX = SDL_JoystickGetAxis(m_Joystick, 0) * 1000 / 32767;
        m_Input.joyY = SDL_JoystickGetAxis(m_Joystick, 1) * 1000 / 32767;
        int hat = SDL_JoystickNumHats(m_Joystick) > 0 ? SDL_JoystickGetHat(m_Joystick, 0) : 0;
        if (hat & SDL_HAT_LEFT) m_Input.joyX = -1000;
        if (hat & SDL_HAT_RIGHT) m_Input.joyX = 1000;
        if (hat & SDL_HAT_UP) m_Input.joyY = -1000;
        if (hat & SDL_HAT_DOWN) m_Input.joyY = 1000;
        int n = SDL_JoystickNumButtons(m_Joystick);
        for (int i = 0; i < n && i < 32; ++i) {
            if (SDL_JoystickGetButton(m_Joystick, i)) m_Input.joyButtons |= 1u << i;
        }
    }
}

void SdlBackend::PumpEvents() {
    for (int dik : m_DeferredKeyUps) m_Input.keys[dik] = 0;
    m_DeferredKeyUps.clear();
    std::memset(m_PressedThisPump, 0, sizeof m_PressedThisPump);
    m_Input.mouseButtons &= ~m_nDeferredMouseUps;
    m_nDeferredMouseUps = 0;
    m_nMouseDownThisPump = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A click on the menu bar is never the game's, nor is F10.
        if (!m_Ui.BarEvent(e) && !HandleWindowEvent(e)) GameEvent(e);
        // A click on a title, F10 or Alt on its own: the bar has the window
        // to itself until it is left.
        if (m_Ui.MenuActive()) RunMenu();
    }
    UpdateJoystick();
}

void SdlBackend::GameEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) std::memset(m_Input.keys, 0, sizeof m_Input.keys);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int dik = DikFromScancode(e.key.keysym.scancode);
            if (dik <= 0) break;
            if (m_Swallowed[dik]) {
                // Its press was the menu's, a dialog's or a box's: only
                // being let go of ends that.
                if (e.type == SDL_KEYUP) m_Swallowed[dik] = 0;
                break;
            }
            if (e.type == SDL_KEYDOWN) {
                m_Input.keys[dik] = 1;
                m_PressedThisPump[dik] = 1;
            } else if (m_PressedThisPump[dik]) {
                m_DeferredKeyUps.push_back(dik);
            } else {
                m_Input.keys[dik] = 0;
            }
            break;
        }
        case SDL_MOUSEMOTION:
            m_Input.mouseX = e.motion.x;
            m_Input.mouseY = std::max(0, e.motion.y - m_nMenuH);
            UpdatePointer(e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Uint32 bit = e.button.button == SDL_BUTTON_LEFT ? 1u : e.button.button == SDL_BUTTON_RIGHT ? 2u : 4u;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                m_Input.mouseButtons |= bit;
                m_nMouseDownThisPump |= bit;
            } else if (m_nMouseDownThisPump & bit) {
                m_nDeferredMouseUps |= bit;
            } else {
                m_Input.mouseButtons &= ~bit;
            }
            m_Input.mouseX = e.button.x;
            m_Input.mouseY = std::max(0, e.button.y - m_nMenuH);
            break;
        }
        default:
            HandleSharedEvent(e);
            break;
    }
}

// Events handled alike whether the game runs or a dialog or box holds the
// window (the frame loop and every modal loop pass them here): a pad plugged
// in or pulled out is followed in both.
void SdlBackend::HandleSharedEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_JOYDEVICEADDED:
            if (!m_Controller && !m_Joystick) OpenController();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEREMOVED:
            if (m_Controller && !SDL_GameControllerGetAttached(m_Controller)) {
                SDL_GameControllerClose(m_Controller);
                m_Controller = nullptr;
            }
            if (m_Joystick && !SDL_JoystickGetAttached(m_Joystick)) {
                SDL_JoystickClose(m_Joystick);
                m_Joystick = nullptr;
            }
            break;
        default:
            break;
    }
}

uint64_t SdlBackend::MicroTicks() {
    uint64_t t = SDL_GetPerformanceCounter() - m_nStart;
    return t / m_nFreq * 1000000ull + (t % m_nFreq) * 1000000ull / m_nFreq;
}

void SdlBackend::SleepUntilMicro(uint64_t when) {
    // One sleep to the deadline on the system's absolute monotonic clock: the
    // thread rests the whole wait, and a wake-up that comes late shifts no
    // later frame. The frame clock is not that clock, so the deadline is
    // carried over from "now" on both; what their rates leave between them
    // (microseconds at most) is spun rather than slept, a wake-up costing more.
    constexpr uint64_t kSpinMicros = 20;
    for (;;) {
        const uint64_t now = MicroTicks();
        if (now >= when) return;
        const uint64_t left = when - now;
        if (left <= kSpinMicros) continue;
        timespec at{};
        clock_gettime(CLOCK_MONOTONIC, &at);
        const uint64_t ns = static_cast<uint64_t>(at.tv_nsec) + left * 1000;
        at.tv_sec += static_cast<time_t>(ns / 1000000000);
        at.tv_nsec = static_cast<long>(ns % 1000000000);
        // A signal ends the sleep early; the loop then sleeps the rest.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    }
}

int SdlBackend::MessageBox(const std::string& caption, const std::string& text, int flags) {
    if (!m_bVideo || !m_Renderer || !m_Ui.Ready()) return SystemMessageBox(caption, text, flags);
    const bool yesNo = (flags & 0xF) == kMbYesNo;
    MessageBoxView box;
    box.caption = caption;
    box.text = text;
    std::vector<int> answers;
    if (yesNo) {
        box.buttons = {"はい(Y)", "いいえ(N)"};
        answers = {kIdYes, kIdNo};
        box.focus = (flags & kMbDefaultButton2) ? 1 : 0;
    } else {
        box.buttons = {"OK"};
        answers = {kIdOk};
    }
    const int escape = yesNo ? kIdNo : kIdOk;
    const int count = static_cast<int>(answers.size());
    const bool wasInDialog = m_bInDialog;
    BeginModal();
    m_bInDialog = true;
    ShowSystemCursor(m_bGameCursor);
    int answer = 0;
    while (answer == 0) {
        // Asked to end, the program takes the answer Esc gives.
        if (StopRequested()) answer = escape;
        SDL_Event e;
        while (answer == 0 && SDL_PollEvent(&e)) {
            ModalEvent m = HandleModalEvent(e);
            const bool repeatable = m.key == SDLK_LEFT || m.key == SDLK_RIGHT || m.key == SDLK_TAB;
            if (m.repeat && !repeatable) continue;
            if (m.close || m.key == SDLK_ESCAPE) answer = escape;
            else if (m.key == SDLK_RETURN || m.key == SDLK_KP_ENTER || m.key == SDLK_SPACE) answer = answers[static_cast<size_t>(box.focus)];
            else if (yesNo && m.key == SDLK_y) answer = kIdYes;
            else if (yesNo && m.key == SDLK_n) answer = kIdNo;
            else if (m.key == SDLK_LEFT || (m.key == SDLK_TAB && m.shift)) box.focus = (box.focus + count - 1) % count;
            else if (m.key == SDLK_RIGHT || m.key == SDLK_TAB) box.focus = (box.focus + 1) % count;
        }
        if (answer != 0) break;
        DrawGameView();
        int clicked = m_Ui.DrawMessageBox(box, m_lpDialog);
        ShowPicture();
        if (clicked >= 0) answer = answers[static_cast<size_t>(clicked)];
        else SDL_Delay(10);
    }
    m_bInDialog = wasInDialog;
    EndModal();
    return answer;
}

// Without a window of the game's own (no display, or no user interface built
// in), the system's box is tried, and the text goes to stderr if even that fails.
int SdlBackend::SystemMessageBox(const std::string& caption, const std::string& text, int flags) {
    const bool yesNo = (flags & 0xF) == kMbYesNo;
    const int fallback = yesNo ? ((flags & kMbDefaultButton2) ? kIdNo : kIdYes) : kIdOk;
    if (m_bVideo) {
        std::vector<SDL_MessageBoxButtonData> buttons;
        if (yesNo) {
            bool noDefault = flags & kMbDefaultButton2;
            buttons.push_back({static_cast<Uint32>(noDefault ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT
                                                             : SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT),
                               kIdNo, "いいえ"});
            buttons.push_back({static_cast<Uint32>(noDefault ? 0 : SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT), kIdYes, "はい"});
        } else {
            buttons.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdOk, "OK"});
        }
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = m_Window;
        data.title = caption.c_str();
        data.message = text.c_str();
        data.numbuttons = static_cast<int>(buttons.size());
        data.buttons = buttons.data();
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) == 0 && pressed >= 0) {
            EndModal();
            return pressed;
        }
    }
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    return fallback;
}

void SdlBackend::AudioCallback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlBackend*>(user);
    int frames = len / 4;
    if (self->m_lpSource) {
        self->m_lpSource->Mix(reinterpret_cast<int16_t*>(stream), frames);
    } else {
        std::memset(stream, 0, static_cast<size_t>(len));
    }
}

bool SdlBackend::StartAudio(AudioSource* source) {
    if (m_Audio) {
        SDL_LockAudioDevice(m_Audio);
        m_lpSource = source;
        SDL_UnlockAudioDevice(m_Audio);
        return true;
    }
    snd_lib_error_set_handler(&IgnoreAlsaError);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlBackend::AudioCallback;
    want.userdata = this;
    m_lpSource = source;
    m_Audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_Audio) {
        std::fprintf(stderr, "tolvernquist: no sound device (%s)\n", SDL_GetError());
        m_lpSource = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(m_Audio, 0);
    return true;
}

void SdlBackend::StopAudio() {
    if (!m_Audio) return;
    SDL_CloseAudioDevice(m_Audio);
    m_Audio = 0;
    m_lpSource = nullptr;
}

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }
void InstallSdlBackend() { SetBackend(MakeSdlBackend()); }
void UninstallBackend() { SetBackend(nullptr); }

}  // namespace kit
