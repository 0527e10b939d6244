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
    // Whether the menu bar and dialogs can be drawn at all (Dear ImGui built in).
    static bool Available();
    // The menu bar's height in pixels (0 without a menu).
    int MenuHeight() const;
    void SetMenu(const MenuTemplate* menu) { m_lpMenu = menu; }
    void SetChecked(int command, bool checked);

    bool Init(SDL_Window* window, SDL_Renderer* renderer, int viewW, int viewH);
    void Shutdown();
    bool Ready() const { return m_bReady; }
    // Events go here first; true when the user interface took the event.
    bool ProcessEvent(const SDL_Event& e);
    // Draws the menu bar (and the dialog when one is open) into the frame
    // being built; menu commands chosen go to the queue.
    void Draw(std::deque<WindowMessage>& commands);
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
    void NewFrame();
    void DrawMenuBar(std::deque<WindowMessage>* commands);
    void EndFrame();
    std::function<void(CDialog&)> DialogWindow(CDialog& dialog);

    const MenuTemplate* m_lpMenu = nullptr;
    std::vector<int> m_Checked;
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
};

}  // namespace kit
