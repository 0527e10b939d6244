#include "SdlUi.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_sdl.h>

#include "TextCodec.h"

namespace kit {

namespace {
// The user interface's font size in pixels; the menu bar is this plus its padding.
constexpr float kFontPixels = 14.0f;
// Init puts this into ImGui's style and MenuHeight works out the bar's height from it, so the bar
// as drawn and the bar as hit-tested agree only while both use this value.
constexpr float kFramePadY = 3.0f;
// Dialog texts were laid out for a 9-point face: 12 pixels.
constexpr float kDialogFontPixels = 12.0f;
// Pixels per dialog unit at that font size.
constexpr float kDialogUnit = 2.0f;
}  // namespace

// The constructor sets up no ImGui state; that waits for Init, which needs the window and the
// renderer.
SdlUi::SdlUi() = default;
SdlUi::~SdlUi() { Shutdown(); }

// The old entry is removed before the command is added, so a command stands in the list at most
// once however often it is checked.
void SdlUi::SetChecked(int command, bool checked) {
    m_Checked.erase(std::remove(m_Checked.begin(), m_Checked.end(), command), m_Checked.end());
    if (checked) m_Checked.push_back(command);
}

namespace {
// Asks fontconfig for three named faces and then for any Japanese one, and returns the file of the
// first that passes the glyph test. The result is empty when fontconfig fails to start or nothing
// fits.
std::string FindJapaneseFont() {
    if (!FcInit()) return "";
    std::string file;
    for (const char* family : {"IPAGothic", "IPAPGothic", "IPAexGothic", ":lang=ja"}) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        // Fontconfig answers with the nearest face it has, even when the family asked for is not
        // installed, so a match alone does not mean the font can show Japanese.
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        if (match) {
            FcChar8* f = nullptr;
            FcCharSet* cs = nullptr;
            // One kana and one kanji stand for the whole script: a substitute that lacks either is
            // passed over and the next family is tried.
            bool japanese = FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
                            FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x753B);  // あ, 画
            // The name belongs to the match pattern, so it is copied into the string before the
            // pattern is destroyed.
            if (japanese && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<char*>(f);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
        if (!file.empty()) break;
    }
    return file;
}

// While a menu or a list is worked only what it has lit is lit: the pointer
// resting on one item must not light a second one when the keys move on.
// Undone with PopStyleColor(2).
void PushLight(bool lit) {
    // Unlit items get a fully transparent colour instead of none at all, because ImGui would
    // otherwise paint its own hover colour under a resting pointer.
    const ImU32 c = lit ? ImGui::GetColorU32(ImGuiCol_Header) : IM_COL32(0, 0, 0, 0);
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, c);
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, c);
}

// Menus and lists are drawn whole over what lies behind them.
ImU32 OpaquePopupBg() {
    ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_PopupBg);
    c.w = 1.0f;
    return ImGui::ColorConvertFloat4ToU32(c);
}

// The focus: a dotted ring in the text's colour, which stands out from
// every face a control has (the pale and the lit button faces, the white box,
// the dialog's own face) by far more than three to one, and which the thick
// frame of the button Enter presses is not mistaken for.
void FocusMark(ImDrawList* draw, ImVec2 a, ImVec2 b) {
    const ImU32 color = ImGui::GetColorU32(ImGuiCol_Text);
    const float x0 = std::floor(a.x), y0 = std::floor(a.y), x1 = std::floor(b.x) - 1, y1 = std::floor(b.y) - 1;
    auto dot = [&](float x, float y) { draw->AddRectFilled(ImVec2(x, y), ImVec2(x + 1, y + 1), color); };
    for (float x = x0; x <= x1; x += 2) {
        dot(x, y0);
        dot(x, y1);
    }
    for (float y = y0 + 2; y < y1; y += 2) {
        dot(x0, y);
        dot(x1, y);
    }
}

// The red byte is the lowest one: 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF, always fully
// opaque.
ImU32 FromColorRef(uint32_t bgr) {
    return IM_COL32(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, 255);
}

// The texts of the menu and its submenus.
void CollectTexts(const std::vector<MenuItem>& items, std::vector<std::string>& out) {
    for (const MenuItem& i : items) {
        out.push_back(i.text);
        CollectTexts(i.items, out);
    }
}

// The face's file, mapped read-only rather than read: the atlas reads only
// the tables and the glyphs it builds, so only those pages come into memory.
std::pair<const char*, size_t> MapFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {nullptr, 0};
    struct stat st {};
    void* p = MAP_FAILED;
    // An empty file is turned away here, since mmap refuses a length of zero. The mapping stays
    // valid after the descriptor is closed; the caller must unmap it with the same size.
    if (fstat(fd, &st) == 0 && st.st_size > 0) p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (p == MAP_FAILED) return {nullptr, 0};
    return {static_cast<const char*>(p), static_cast<size_t>(st.st_size)};
}
}  // namespace

// With a menu this is 14 + 2 * 3 = 20 pixels, without one 0. Drawing and hit-testing both take the
// top of the game view from here.
int SdlUi::MenuHeight() const { return m_lpMenu ? static_cast<int>(kFontPixels + 2 * kFramePadY) : 0; }

// Sets up ImGui, the first font atlas, the painter and the cursors. The menu's texts get their
// glyphs here, so m_lpMenu has to be set before the call for them to be in the first atlas. A
// missing Japanese font is reported but does not make Init fail.
bool SdlUi::Init(SDL_Window* window, SDL_Renderer* renderer, int viewW, int viewH) {
    m_Window = window;
    m_Renderer = renderer;
    m_nViewW = viewW;
    m_nViewH = viewH;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The game shows or hides the pointer itself.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.FramePadding.y = kFramePadY;
    style.WindowRounding = 0;
    style.FrameBorderSize = 1;

    // The glyphs of every text the menu, the dialogs and the boxes start
    // with; texts set later (a drive's name, a box's message) add theirs.
    m_Glyphs.assign(0x10000, false);
    // The printable ASCII range, 0x20 to 0x7E, is in the atlas whatever the texts contain, so
    // Latin letters and digits in a later text need no rebuild.
    for (ImWchar c = 0x20; c < 0x7F; ++c) m_Glyphs[c] = true;
    std::vector<std::string> texts = {"はい(Y)", "いいえ(N)", "OK"};
    if (m_lpMenu) CollectTexts(m_lpMenu->items, texts);
    for (const DialogTemplate* d : AllDialogResources()) {
        texts.push_back(d->caption);
        for (const ControlTemplate& c : d->controls) texts.push_back(c.text);
    }
    for (const std::string& t : texts) WantText(t);
    std::string font = FindJapaneseFont();
    if (!font.empty()) std::tie(m_lpFontData, m_nFontBytes) = MapFile(font);
    if (!BuildFonts()) std::fprintf(stderr, "tolvernquist: no Japanese font for the menu (fonts-ipafont-gothic)\n");
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    m_Painter.Init(renderer);
    m_HandCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    m_ArrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    // Set last: ProcessEvent, Draw, DrawDialog and DrawMessageBox turn back early until everything
    // above exists.
    m_bReady = true;
    return true;
}

// Does nothing unless Init has finished, so the destructor may follow an explicit call.
void SdlUi::Shutdown() {
    if (!m_bReady) return;
    m_Painter.Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    // The atlas points into this mapping, so it is released after the ImGui context that holds the
    // atlas is gone.
    if (m_lpFontData) munmap(const_cast<char*>(m_lpFontData), m_nFontBytes);
    m_lpFontData = nullptr;
    m_nFontBytes = 0;
    if (m_HandCursor) SDL_FreeCursor(m_HandCursor);
    if (m_ArrowCursor) SDL_FreeCursor(m_ArrowCursor);
    m_HandCursor = m_ArrowCursor = nullptr;
    m_bReady = false;
}

// Marks the characters of a UTF-8 text as needed and raises m_bGlyphsWanted only if one of them is
// new, so repeating the same texts every frame causes no rebuild. Code points beyond the table,
// from 0x10000 up, are skipped.
void SdlUi::WantText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // The loop has no step of its own; NextCodePoint moves i past the character it reads.
        const uint32_t c = NextCodePoint(text, i);
        if (c < m_Glyphs.size() && !m_Glyphs[c]) {
            m_Glyphs[c] = true;
            m_bGlyphsWanted = true;
        }
    }
}

// List items are included although the list may be folded up, so they have their glyphs by the
// time it drops. Texts of controls that paint themselves are not known here; DialogWindow marks
// them as it draws.
void SdlUi::WantDialogTexts(CDialog& dialog) {
    WantText(dialog.Caption());
    for (const Control& c : dialog.Controls()) {
        WantText(c.text);
        for (const std::string& item : c.items) WantText(item);
    }
}

// Makes both font sizes from the glyph table, or falls back to ImGui's built-in font and returns
// false. It replaces the atlas's contents, so it must run outside a frame; NewFrame calls it
// before ImGui's own frame begins.
bool SdlUi::BuildFonts() {
    m_bGlyphsWanted = false;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    m_Ranges.clear();
    // Packs the table into the first-last pairs ImGui expects. Characters 0x41, 0x42, 0x43 and
    // 0x45 become 0x41, 0x43, 0x45, 0x45: a neighbour stretches the last pair, a gap opens a new
    // one. Counting starts at 1 because 0 ends the list.
    for (size_t c = 1; c < m_Glyphs.size(); ++c) {
        if (!m_Glyphs[c]) continue;
        if (!m_Ranges.empty() && m_Ranges.back() == c - 1) {
            m_Ranges.back() = static_cast<uint16_t>(c);
        } else {
            m_Ranges.push_back(static_cast<uint16_t>(c));
            m_Ranges.push_back(static_cast<uint16_t>(c));
        }
    }
    m_Ranges.push_back(0);
    ImFontConfig cfg;
    // Small text on whole pixels gains little from oversampling, and without it the many Japanese
    // glyphs take up less of the texture.
    cfg.OversampleH = 1;
    cfg.PixelSnapH = true;
    // Handed over as the atlas's own, which the atlas does not copy (a face
    // it does not own it copies whole, for each size), and taken back at once,
    // so that it never frees the mapping.
    cfg.FontDataOwnedByAtlas = true;
    // ImGui keeps this pointer and reads the ranges when the atlas is built, which is why they
    // live in a member and not in a local vector.
    const ImWchar* ranges = reinterpret_cast<const ImWchar*>(m_Ranges.data());
    const int size = static_cast<int>(m_nFontBytes);
    auto add = [&](float pixels) {
        ImFont* f = io.Fonts->AddFontFromMemoryTTF(const_cast<char*>(m_lpFontData), size, pixels, &cfg, ranges);
        // The entry just added is the last one, so back() is the configuration whose ownership is
        // taken back.
        io.Fonts->ConfigData.back().FontDataOwnedByAtlas = false;
        return f;
    };
    if (!m_lpFontData || !add(kFontPixels)) {
        // Whatever the failed attempt left is cleared first. With m_lpDialogFont null the dialogs
        // use the same default font as the menu.
        io.Fonts->Clear();
        io.Fonts->AddFontDefault();
        m_lpDialogFont = nullptr;
        return false;
    }
    m_lpDialogFont = add(kDialogFontPixels);
    return true;
}

void SdlUi::ProcessEvent(const SDL_Event& e) {
    if (!m_bReady) return;
    // Alt on its own: pressed and let go with nothing else pressed between.
    m_bAltTapped = false;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        m_bAltAlone = e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT;
    } else if (e.type == SDL_KEYUP && (e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT)) {
        m_bAltTapped = m_bAltAlone;
        m_bAltAlone = false;
    } else if (e.type == SDL_MOUSEBUTTONDOWN || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
        m_bAltAlone = false;
    }
    // The buttons are fed to ImGui by NewFrame, each at its own place.
    if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) ImGui_ImplSDL2_ProcessEvent(&e);
    // The renderer has turned the pointer's place into the picture's pixels.
    if (e.type == SDL_MOUSEMOTION) {
        m_fPointerX = static_cast<float>(e.motion.x);
        m_fPointerY = static_cast<float>(e.motion.y);
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        m_fPointerX = static_cast<float>(e.button.x);
        m_fPointerY = static_cast<float>(e.button.y);
        const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (button >= 0 && m_Clicks.size() < kMaxClicks) {
            m_Clicks.push_back(Click{button, e.type == SDL_MOUSEBUTTONDOWN, m_fPointerX, m_fPointerY});
        }
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) {
        m_fPointerX = m_fPointerY = -FLT_MAX;
    }
}

// Returns the index of the title under the point, or -1. Just the x range is compared, so the full
// height of the bar counts as part of a title. The rectangles are those of the last drawn bar.
int SdlUi::TitleAt(int x, int y) const {
    if (y < 0 || y >= MenuHeight()) return -1;
    for (size_t i = 0; i < m_TitleRects.size(); ++i) {
        if (x >= m_TitleRects[i].x0 && x < m_TitleRects[i].x1) return static_cast<int>(i);
    }
    return -1;
}

int SdlUi::ItemAt(int x, int y) const {
    // The stored rectangles may still belong to another title's list, when the choice has moved
    // along the bar but nothing has been drawn since. Such rectangles must not pick an item of the
    // new list.
    if (m_nItemsOf != m_Menu.Title()) return -1;
    for (size_t i = 0; i < m_ItemRects.size(); ++i) {
        if (m_ItemRects[i].Has(static_cast<float>(x), static_cast<float>(y))) return static_cast<int>(i);
    }
    return -1;
}

bool SdlUi::BarEvent(const SDL_Event& e) {
    ProcessEvent(e);
    if (!m_bReady || !m_lpMenu) return false;
    // F10, and Alt on its own, put the bar in menu mode. Alt's release is
    // the game's too, which saw it go down.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F10) {
        if (!e.key.repeat) m_Menu.Key(MenuKey::Bar);
        return true;
    }
    if (m_bAltTapped) {
        m_Menu.Key(MenuKey::Bar);
        return false;
    }
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (e.button.y >= MenuHeight()) return false;
        m_nBarButtons |= 1u << (e.button.button & 31);
        if (e.button.button == SDL_BUTTON_LEFT) m_Menu.Press(TitleAt(e.button.x, e.button.y));
        return true;
    }
    if (e.type == SDL_MOUSEBUTTONUP) {
        const uint32_t bit = 1u << (e.button.button & 31);
        if (!(m_nBarButtons & bit)) return false;
        m_nBarButtons &= ~bit;
        return true;
    }
    return false;
}

void SdlUi::MenuEvent(const SDL_Event& e, std::deque<WindowMessage>& commands) {
    ProcessEvent(e);
    // The menu has the buttons to itself: the bar owes the game nothing.
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) m_nBarButtons = 0;
    int command = 0;
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            const int title = TitleAt(e.motion.x, e.motion.y);
            if (title >= 0) m_Menu.Hover(title);
            else m_Menu.Light(ItemAt(e.motion.x, e.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            // A press anywhere but on the bar or the menu folds the menu
            // away, and goes no further.
            const int title = TitleAt(e.button.x, e.button.y);
            if (title >= 0) {
                if (e.button.button == SDL_BUTTON_LEFT) m_Menu.Press(title);
            } else if (!(m_Menu.Dropped() && m_DropRect.Has(static_cast<float>(e.button.x), static_cast<float>(e.button.y)))) {
                m_Menu.Close();  // menu mode too: a press elsewhere leaves the bar
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            const int item = ItemAt(e.button.x, e.button.y);
            if (item >= 0) command = m_Menu.Release(item);
            else if (TitleAt(e.button.x, e.button.y) == m_Menu.Title()) command = m_Menu.Release(-1);
            else if (m_Menu.Open() && !m_Menu.Dropped()) m_Menu.Close();  // a command title pressed, let go elsewhere
            break;
        }
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_UP: command = m_Menu.Key(MenuKey::Up); break;
                case SDLK_DOWN: command = m_Menu.Key(MenuKey::Down); break;
                case SDLK_LEFT: command = m_Menu.Key(MenuKey::Left); break;
                case SDLK_RIGHT: command = m_Menu.Key(MenuKey::Right); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    if (!e.key.repeat) command = m_Menu.Key(MenuKey::Enter);
                    break;
                case SDLK_ESCAPE:
                    if (!e.key.repeat) command = m_Menu.Key(MenuKey::Escape);
                    break;
                case SDLK_F10:
                    if (!e.key.repeat) command = m_Menu.Key(MenuKey::Bar);
                    break;
                default: break;
            }
            break;
        default:
            break;
    }
    if (m_bAltTapped) command = m_Menu.Key(MenuKey::Bar);
    if (command != 0) {
        WindowMessage m;
        m.kind = WindowMessage::Command;
        m.command = command;
        commands.push_back(m);
    }
}

// The ready test comes first because ImGui::GetIO needs a context, which exists only after Init.
bool SdlUi::WantsPointer() const { return m_bReady && ImGui::GetIO().WantCaptureMouse; }

void SdlUi::NewFrame(bool takeClicks) {
    if (m_bGlyphsWanted && m_lpFontData) {
        BuildFonts();
        m_Painter.DropFontTexture();  // made again from the new atlas below
    }
    m_Painter.NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The renderer scales a logical picture of the game view and the menu
    // bar onto the window (full screen included): work in that picture.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(m_nViewW), static_cast<float>(m_nViewH + MenuHeight()));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // Where the events last put the pointer, in that picture (the picture
    // may be drawn into a texture of its own meanwhile, which leaves the
    // renderer's window mapping out of reach). A press or a release is seen
    // in a frame of its own, at the place of its own event, so that a click
    // lands where it was made, whatever the pointer did next.
    io.MousePos = ImVec2(m_fPointerX, m_fPointerY);
    while (!m_Clicks.empty()) {
        const Click c = m_Clicks.front();
        m_Clicks.pop_front();
        m_ButtonsDown[c.button] = c.down;
        if (takeClicks) {
            io.MousePos = ImVec2(c.x, c.y);
            break;
        }
    }
    for (int i = 0; i < 3; ++i) io.MouseDown[i] = m_ButtonsDown[i];
    ImGui::NewFrame();
}

// Closes the frame NewFrame opened and hands ImGui's draw lists to the painter.
void SdlUi::EndFrame() {
    ImGui::Render();
    m_Painter.Render(ImGui::GetDrawData());
    // The renderer holds the atlas's texture from its first frame on; the
    // pixels it was made from are built again if new glyphs are wanted.
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // Frees only the pixel copy in main memory; the glyph measurements needed to lay out text
    // remain in the atlas.
    if (atlas->TexPixelsAlpha8 || atlas->TexPixelsRGBA32) atlas->ClearTexData();
}

void SdlUi::DrawMenuBar(bool reachable) {
    if (!m_lpMenu) return;
    if (!ImGui::BeginMainMenuBar()) return;
    auto checked = [&](int command) {
        return std::find(m_Checked.begin(), m_Checked.end(), command) != m_Checked.end();
    };
    const bool active = reachable && m_Menu.Active();
    m_TitleRects.assign(m_lpMenu->items.size(), Rect{});
    int n = 0;
    for (const MenuItem& top : m_lpMenu->items) {
        ImGui::PushID(n);
        // Only the title the bar holds is lit, never one the pointer merely
        // rests on: a lit title says the bar has the keys.
        const bool lit = active && m_Menu.Title() == n;
        PushLight(lit);
        ImGui::MenuItem(top.text.c_str(), nullptr, lit, reachable);
        ImGui::PopStyleColor(2);
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        m_TitleRects[static_cast<size_t>(n)] = Rect{a.x, a.y, b.x, b.y};
        ImGui::PopID();
        ++n;
    }
    ImGui::EndMainMenuBar();
    if (!active || !m_Menu.Dropped()) {
        m_nItemsOf = -1;
        return;
    }

    const int t = m_Menu.Title();
    const std::vector<MenuItem>& items = m_lpMenu->items[static_cast<size_t>(t)].items;
    const ImGuiStyle& style = ImGui::GetStyle();
    float textW = 0;
    for (const MenuItem& item : items) textW = std::max(textW, ImGui::CalcTextSize(item.text.c_str()).x);
    // Room on the right for the check mark, where the bar's menus have always shown it.
    const float markW = ImGui::GetFontSize() * 1.5f;
    const float itemW = textW + style.ItemSpacing.x + markW;
    ImGui::SetNextWindowPos(ImVec2(m_TitleRects[static_cast<size_t>(t)].x0, static_cast<float>(MenuHeight())));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, OpaquePopupBg());
    ImGui::Begin(("##menu" + std::to_string(t)).c_str(), nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PopStyleColor();
    m_ItemRects.assign(items.size(), Rect{});
    for (size_t k = 0; k < items.size(); ++k) {
        ImGui::PushID(static_cast<int>(k));
        const bool lit = m_Menu.Item() == static_cast<int>(k);
        PushLight(lit);
        ImGui::Selectable(items[k].text.c_str(), lit, ImGuiSelectableFlags_None, ImVec2(itemW, 0));
        ImGui::PopStyleColor(2);
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        m_ItemRects[k] = Rect{a.x, a.y, b.x, b.y};
        if (checked(items[k].command)) {
            const float size = ImGui::GetFontSize() * 0.866f;
            ImGui::RenderCheckMark(ImGui::GetWindowDrawList(),
                                   ImVec2(b.x - markW + (markW - size) / 2, a.y + (b.y - a.y - size) / 2),
                                   ImGui::GetColorU32(ImGuiCol_Text), size);
        }
        ImGui::PopID();
    }
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    m_DropRect = Rect{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    m_nItemsOf = t;
    ImGui::End();
}

void SdlUi::Draw() {
    if (!m_bReady || !m_lpMenu) return;
    // The bar takes the mouse from the events themselves, not from ImGui.
    NewFrame(false);
    DrawMenuBar(true);
    EndFrame();
}

std::function<void(CDialog&)> SdlUi::DrawDialog(CDialog& dialog) {
    if (!m_bReady) return [](CDialog& d) { d.Close(); };
    WantDialogTexts(dialog);
    NewFrame(true);
    DrawMenuBar(false);
    std::function<void(CDialog&)> action = DialogWindow(dialog);
    EndFrame();
    return action;
}

int SdlUi::DrawMessageBox(const MessageBoxView& box, CDialog* behind) {
    if (!m_bReady) return -1;
    WantText(box.caption);
    WantText(box.text);
    for (const std::string& b : box.buttons) WantText(b);
    if (behind) WantDialogTexts(*behind);
    NewFrame(true);
    DrawMenuBar(false);
    if (behind) {
        // Drawn as it stands, not dimmed: only the box takes input.
        ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 1.0f);
        ImGui::BeginDisabled();
        DialogWindow(*behind);
        ImGui::EndDisabled();
        ImGui::PopStyleVar();
    }
    if (m_lpDialogFont) ImGui::PushFont(static_cast<ImFont*>(m_lpDialogFont));
    const ImGuiStyle& style = ImGui::GetStyle();
    const float pad = 12.0f;
    const float buttonW = 76.0f, buttonH = ImGui::GetFontSize() + 2 * kFramePadY + 4, gap = 8.0f;
    // A text too long for the view is wrapped to its width.
    const float wrapW = m_nViewW - 2 * pad;
    const ImVec2 text = ImGui::CalcTextSize(box.text.c_str(), nullptr, false, wrapW);
    const float rowW = box.buttons.size() * buttonW + (box.buttons.size() - 1) * gap;
    const float titleW = ImGui::CalcTextSize(box.caption.c_str()).x + 2 * style.FramePadding.x;
    const float w = std::min(static_cast<float>(m_nViewW), std::max({text.x, rowW, titleW}) + 2 * pad);
    const float h = ImGui::GetFrameHeight() + pad + text.y + pad + buttonH + pad;
    const float viewTop = static_cast<float>(MenuHeight());
    ImGui::SetNextWindowPos(ImVec2((m_nViewW - w) / 2, viewTop + std::max(0.0f, (m_nViewH - h) / 2)));
    ImGui::SetNextWindowSize(ImVec2(w, h));
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin((box.caption + "###messagebox").c_str(), nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    const float top = ImGui::GetCursorPosY();
    ImGui::SetCursorPos(ImVec2(pad, top + pad));
    ImGui::PushTextWrapPos(pad + wrapW);
    ImGui::TextUnformatted(box.text.c_str());
    ImGui::PopTextWrapPos();
    int clicked = -1;
    float x = (w - rowW) / 2;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        ImGui::SetCursorPos(ImVec2(x, top + pad + text.y + pad));
        // Enter presses the focused button: it has the thick frame too.
        const bool focused = static_cast<int>(i) == box.focus;
        if (focused) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Button(box.buttons[i].c_str(), ImVec2(buttonW, buttonH))) clicked = static_cast<int>(i);
        ImGui::PopID();
        if (focused) {
            ImGui::PopStyleVar();
            const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
            FocusMark(ImGui::GetWindowDrawList(), ImVec2(a.x + 3, a.y + 3), ImVec2(b.x - 3, b.y - 3));
        }
        x += buttonW + gap;
    }
    ImGui::End();
    if (m_lpDialogFont) ImGui::PopFont();
    EndFrame();
    if (m_ArrowCursor && SDL_GetCursor() != m_ArrowCursor) SDL_SetCursor(m_ArrowCursor);
    return clicked;
}

std::function<void(CDialog&)> SdlUi::DialogWindow(CDialog& dialog) {
    std::function<void(CDialog&)> action;
    const DialogTemplate& t = dialog.Template();
    const float u = kDialogUnit;
    const float titleH = m_lpDialogFont ? kDialogFontPixels + 2 * kFramePadY : ImGui::GetFrameHeight();
    const ImVec2 size(t.width * u, t.height * u + titleH);
    const float viewTop = static_cast<float>(MenuHeight());
    const int dropped = dialog.DroppedList();
    ImGui::SetNextWindowPos(ImVec2((m_nViewW - size.x) / 2, viewTop + std::max(0.0f, (m_nViewH - size.y) / 2)));
    ImGui::SetNextWindowSize(size);
    // A dropped list lies over the dialog: the dialog must not take the
    // front back from it.
    if (dropped < 0) ImGui::SetNextWindowFocus();
    bool open = true;
    std::string title = dialog.Caption() + "###dialog" + std::to_string(t.id);
    if (m_lpDialogFont) ImGui::PushFont(static_cast<ImFont*>(m_lpDialogFont));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // The dialog stays the active window while its list is down.
    ImGui::PushStyleColor(ImGuiCol_TitleBg, ImGui::GetColorU32(ImGuiCol_TitleBgActive));
    ImGui::Begin(title.c_str(), &open,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (!open) action = [](CDialog& d) { d.Close(); };
    // While a list is down a press anywhere else only folds it away, so
    // the controls behind it are drawn as they stand but take nothing.
    if (dropped >= 0) {
        ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 1.0f);
        ImGui::BeginDisabled();
    }
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const int enterButton = dialog.EnterButton();
    bool wantHand = false;
    ImVec2 listAt, listSize;
    int n = 0;
    for (Control& c : dialog.Controls()) {
        const int index = n;
        ImGui::PushID(n++);
        const ImVec2 pos(c.tmpl.x * u, c.tmpl.y * u);
        const ImVec2 sz(c.tmpl.w * u, c.tmpl.h * u);
        const int id = c.tmpl.id;
        ImGui::SetCursorPos(ImVec2(pos.x, pos.y + ImGui::GetFrameHeight()));
        switch (c.tmpl.kind) {
            case ControlKind::Static: {
                if (c.proc) {
                    // A control that paints itself: draw what it asks for.
                    PaintContext pc = PaintControl(c);
                    for (const PaintContext::Run& r : pc.runs) {
                        WantText(r.text);
                        ImVec2 at(origin.x + pos.x + r.x * u, origin.y + pos.y + r.y * u);
                        ImVec2 extent = ImGui::CalcTextSize(r.text.c_str());
                        if (r.opaque) draw->AddRectFilled(at, ImVec2(at.x + extent.x, at.y + extent.y), FromColorRef(r.bkColor));
                        draw->AddText(at, FromColorRef(r.color), r.text.c_str());
                        if (r.font.underline) {
                            draw->AddLine(ImVec2(at.x, at.y + extent.y), ImVec2(at.x + extent.x, at.y + extent.y),
                                          FromColorRef(r.color));
                        }
                    }
                } else {
                    ImGui::PushTextWrapPos(pos.x + sz.x);
                    ImGui::TextUnformatted(c.text.c_str());
                    ImGui::PopTextWrapPos();
                    ImGui::SetCursorPos(ImVec2(pos.x, pos.y + ImGui::GetFrameHeight()));
                }
                if (c.tmpl.notify) {
                    if (ImGui::InvisibleButton("##static", ImVec2(std::max(sz.x, 1.0f), std::max(sz.y, 1.0f)))) {
                        action = [id](CDialog& d) { d.Click(id); };
                    }
                    if (ImGui::IsItemHovered() && ControlCursor(c) == CursorShape::Hand) wantHand = true;
                }
                break;
            }
            case ControlKind::GroupBox: {
                const float half = ImGui::GetFontSize() / 2;
                ImVec2 a(origin.x + pos.x, origin.y + pos.y + half);
                ImVec2 b(origin.x + pos.x + sz.x, origin.y + pos.y + sz.y);
                draw->AddRect(a, b, ImGui::GetColorU32(ImGuiCol_Border));
                ImVec2 text(origin.x + pos.x + 6 * u, origin.y + pos.y);
                ImVec2 extent = ImGui::CalcTextSize(c.text.c_str());
                draw->AddRectFilled(ImVec2(text.x - 2, text.y), ImVec2(text.x + extent.x + 2, text.y + extent.y),
                                    ImGui::GetColorU32(ImGuiCol_WindowBg));
                draw->AddText(text, ImGui::GetColorU32(ImGuiCol_Text), c.text.c_str());
                break;
            }
            case ControlKind::PushButton:
            case ControlKind::DefaultButton: {
                // The thick frame marks the button Enter presses now.
                const bool def = index == enterButton;
                if (def) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
                if (ImGui::Button(c.text.c_str(), sz)) action = [id](CDialog& d) { d.Click(id); };
                if (def) ImGui::PopStyleVar();
                break;
            }
            case ControlKind::AutoRadio:
                if (ImGui::RadioButton(c.text.c_str(), c.checked)) action = [id](CDialog& d) { d.Click(id); };
                break;
            case ControlKind::ComboDropDown: {
                // The box shows the chosen item; a click drops its list down
                // (the template's height is the box with its list down).
                const float frameH = ImGui::GetFrameHeight();
                const char* preview =
                    c.selection >= 0 && c.selection < static_cast<int>(c.items.size()) ? c.items[static_cast<size_t>(c.selection)].c_str() : "";
                ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
                ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetColorU32(ImGuiCol_FrameBg));
                ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::GetColorU32(ImGuiCol_FrameBgHovered));
                ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImGui::GetColorU32(ImGuiCol_FrameBgActive));
                if (ImGui::Button((std::string(preview) + "##combo").c_str(), ImVec2(sz.x - frameH, frameH))) {
                    action = [id](CDialog& d) { d.ToggleList(id); };
                }
                const ImVec2 a = ImGui::GetItemRectMin();
                ImGui::SameLine(0, 0);
                if (ImGui::ArrowButton("##drop", ImGuiDir_Down)) action = [id](CDialog& d) { d.ToggleList(id); };
                ImGui::PopStyleColor(3);
                ImGui::PopStyleVar();
                if (c.dropped) {
                    listAt = ImVec2(a.x, a.y + frameH);
                    listSize = ImVec2(sz.x, std::max(sz.y - frameH, frameH));
                }
                break;
            }
        }
        if (index == dialog.Focus()) {
            // The focus, on the control the keys act on: inside a button's
            // face (within its thick frame, if it has one) and a box's, round
            // a radio button and its text.
            const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
            switch (c.tmpl.kind) {
                case ControlKind::PushButton:
                case ControlKind::DefaultButton:
                    FocusMark(draw, ImVec2(a.x + 3, a.y + 3), ImVec2(b.x - 3, b.y - 3));
                    break;
                case ControlKind::ComboDropDown:
                    // (The last item drawn is the box's arrow.)
                    FocusMark(draw, ImVec2(origin.x + pos.x + 2, a.y + 2), ImVec2(a.x - 1, b.y - 2));
                    break;
                default:
                    FocusMark(draw, ImVec2(a.x - 2, a.y - 1), ImVec2(b.x + 2, b.y + 1));
                    break;
            }
        }
        ImGui::PopID();
    }
    if (dropped >= 0) {
        ImGui::EndDisabled();
        ImGui::PopStyleVar();
    }
    ImGui::End();
    if (dropped < 0) {
        m_nListHotShown = -1;
    } else {
        Control& c = dialog.Controls()[static_cast<size_t>(dropped)];
        const int id = c.tmpl.id;
        ImGui::SetNextWindowPos(listAt);
        ImGui::SetNextWindowSize(listSize);
        ImGui::SetNextWindowFocus();
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2, 2));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, OpaquePopupBg());
        ImGui::Begin("##droplist", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse);
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
        const ImGuiIO& io = ImGui::GetIO();
        const bool moved = io.MouseDelta.x != 0 || io.MouseDelta.y != 0;
        const float top = ImGui::GetWindowPos().y, bottom = top + ImGui::GetWindowSize().y;
        for (int i = 0; i < static_cast<int>(c.items.size()); ++i) {
            ImGui::PushID(i);
            const bool lit = i == c.hot;
            PushLight(lit);
            if (ImGui::Selectable(c.items[static_cast<size_t>(i)].c_str(), lit)) {
                action = [id, i](CDialog& d) { d.Select(id, i); };
            } else if (!action && moved && !lit && ImGui::IsItemHovered()) {
                action = [id, i](CDialog& d) { d.LightListItem(id, i); };
            }
            ImGui::PopStyleColor(2);
            // The keys may move the light out of sight: the list follows it
            // (but leaves the wheel alone when the light stays put).
            if (lit && c.hot != m_nListHotShown &&
                (ImGui::GetItemRectMin().y < top || ImGui::GetItemRectMax().y > bottom)) {
                ImGui::SetScrollHereY(ImGui::GetItemRectMin().y < top ? 0.0f : 1.0f);
            }
            ImGui::PopID();
        }
        // By place, not by ImGui's hover: the item just pressed is active,
        // which hides the window's hover from it.
        const ImVec2 listMax(listAt.x + listSize.x, listAt.y + listSize.y);
        const bool overList = ImGui::IsMouseHoveringRect(listAt, listMax, false);
        ImGui::End();
        m_nListHotShown = c.hot;
        if (!overList && (ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right))) {
            action = [](CDialog& d) { d.CloseLists(); };
        }
    }
    if (m_lpDialogFont) ImGui::PopFont();
    SDL_Cursor* want = wantHand ? m_HandCursor : m_ArrowCursor;
    if (want && SDL_GetCursor() != want) SDL_SetCursor(want);
    return action;
}

}  // namespace kit
