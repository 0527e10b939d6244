// The window's menu bar and the modal dialogs, drawn with Dear ImGui over
// SDL's renderer in the game's Japanese font. The menu bar sits above the
// game view, which it never covers; dialogs are drawn over the last frame.
#pragma once
#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Backend.h"
#include "CDialog.h"
#include "CMenuTracker.h"
#include "SdlUiRenderer.h"

namespace kit {

// A message box as the user sees it: its texts, its buttons left to right and
// the one holding the focus.
struct MessageBoxView {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    int focus = 0;
};

class SdlUi {
public:
    SdlUi();
    ~SdlUi();
    // The menu bar's height in pixels (0 without a menu).
    int MenuHeight() const;
    void SetMenu(const MenuTemplate* menu) {
        m_lpMenu = menu;
        m_Menu.SetMenu(menu);
    }
    void SetChecked(int command, bool checked);

    bool Init(SDL_Window* window, SDL_Renderer* renderer, int viewW, int viewH);
    void Shutdown();
    bool Ready() const { return m_bReady; }
    // Every event goes here first, whichever loop takes it, so the user
    // interface follows the pointer, the buttons and the wheel.
    void ProcessEvent(const SDL_Event& e);
    // An event of the frame loop: true when it is the menu bar's (a button
    // pressed on the bar, or let go after that), which the game never sees.
    // A press on a title makes the menu active.
    bool BarEvent(const SDL_Event& e);
    // While the menu is active (the game stands still meanwhile), every
    // event goes here; a command chosen goes to the queue.
    bool MenuActive() const { return m_Menu.Active(); }
    void MenuEvent(const SDL_Event& e, std::deque<WindowMessage>& commands);
    void CloseMenu() { m_Menu.Close(); }
    // Draws the menu bar, with the active menu dropped down, into the frame
    // being built.
    void Draw();
    // One round of a dialog: draws it, and returns an action the user took
    // (empty when none yet).
    std::function<void(CDialog&)> DrawDialog(CDialog& dialog);
    // One round of a message box over the dialog it was asked from (if any),
    // which is shown but out of reach: returns the button clicked, or -1.
    int DrawMessageBox(const MessageBoxView& box, CDialog* behind);
    bool WantsPointer() const;

private:
    // The font atlas holds only the glyphs of texts met so far: a text with a
    // character it lacks is noted here, and the atlas is rebuilt before the
    // next frame starts (a frame already under way cannot change its fonts).
    void WantText(const std::string& text);
    void WantDialogTexts(CDialog& dialog);
    bool BuildFonts();
    // takeClicks false: the frame takes no clicks (the bar has them from the
    // events), so those waiting are passed over.
    void NewFrame(bool takeClicks);
    // reachable false: shown, but out of reach (a dialog or a box is open).
    void DrawMenuBar(bool reachable);
    struct Rect {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Has(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    int TitleAt(int x, int y) const;
    int ItemAt(int x, int y) const;
    void EndFrame();
    std::function<void(CDialog&)> DialogWindow(CDialog& dialog);

    const MenuTemplate* m_lpMenu = nullptr;
    std::vector<int> m_Checked;
    CMenuTracker m_Menu;
    // Where the bar's titles and the dropped menu's items were last drawn,
    // for the events that come before the next frame.
    std::vector<Rect> m_TitleRects;
    std::vector<Rect> m_ItemRects;
    Rect m_DropRect;
    int m_nItemsOf = -1;         // the title whose items m_ItemRects are
    uint32_t m_nBarButtons = 0;  // buttons pressed on the bar, not yet let go
    int m_nListHotShown = -1;    // the lit item of a dropped list, as last drawn
    float m_fPointerX = -1, m_fPointerY = -1;  // the pointer in the picture's pixels
    // Presses and releases of the left, right and middle buttons not yet
    // seen by ImGui, each with its own place, and the buttons as ImGui has them.
    struct Click {
        int button;
        bool down;
        float x, y;
    };
    static constexpr size_t kMaxClicks = 64;
    std::deque<Click> m_Clicks;
    bool m_ButtonsDown[3] = {};
    bool m_bAltAlone = false;   // Alt is down, and nothing else was pressed since
    bool m_bAltTapped = false;  // the event being handled let go of such an Alt
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    int m_nViewW = 640, m_nViewH = 480;
    bool m_bReady = false;
    void* m_lpDialogFont = nullptr;  // the dialogs' smaller face
    std::vector<bool> m_Glyphs;      // by code point: in the atlas, or wanted there
    bool m_bGlyphsWanted = false;    // some are wanted and not yet in it
    const char* m_lpFontData = nullptr;  // the face's file, mapped, shared by both sizes
    size_t m_nFontBytes = 0;
    std::vector<uint16_t> m_Ranges;  // the atlas's glyph ranges, kept while it lives
    SDL_Cursor* m_HandCursor = nullptr;
    SDL_Cursor* m_ArrowCursor = nullptr;
    SdlUiRenderer m_Painter;  // ImGui's frames onto m_Renderer
};

}  // namespace kit
