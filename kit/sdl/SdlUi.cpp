#include "SdlUi.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

#ifdef TOLV_HAVE_IMGUI
#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#endif

#include "TextCodec.h"

namespace kit {

namespace {
// The user interface's font size in pixels; the menu bar is this plus its padding.
constexpr float kFontPixels = 14.0f;
constexpr float kFramePadY = 3.0f;
// Dialog texts were laid out for a 9-point face: 12 pixels.
constexpr float kDialogFontPixels = 12.0f;
// Pixels per dialog unit at that font size.
constexpr float kDialogUnit = 2.0f;
}  // namespace

SdlUi::SdlUi() = default;
SdlUi::~SdlUi() { Shutdown(); }

void SdlUi::SetChecked(int command, bool checked) {
    m_Checked.erase(std::remove(m_Checked.begin(), m_Checked.end(), command), m_Checked.end());
    if (checked) m_Checked.push_back(command);
}

#ifndef TOLV_HAVE_IMGUI

bool SdlUi::Available() { return false; }
int SdlUi::MenuHeight() const { return 0; }
bool SdlUi::Init(SDL_Window*, SDL_Renderer*, int, int) { return false; }
void SdlUi::Shutdown() {}
bool SdlUi::ProcessEvent(const SDL_Event&) { return false; }
void SdlUi::Draw(std::deque<WindowMessage>&) {}
std::function<void(CDialog&)> SdlUi::DrawDialog(CDialog&) {
    return [](CDialog& d) { d.Close(); };
}
int SdlUi::DrawMessageBox(const MessageBoxView&, CDialog*) { return -1; }
bool SdlUi::WantsPointer() const { return false; }

#else

namespace {
std::string FindJapaneseFont() {
    if (!FcInit()) return "";
    std::string file;
    for (const char* family : {"IPAGothic", "IPAPGothic", "IPAexGothic", ":lang=ja"}) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        if (match) {
            FcChar8* f = nullptr;
            FcCharSet* cs = nullptr;
            bool japanese = FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
                            FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x753B);  // あ, 画
            if (japanese && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<char*>(f);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
        if (!file.empty()) break;
    }
    return file;
}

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
    if (fstat(fd, &st) == 0 && st.st_size > 0) p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (p == MAP_FAILED) return {nullptr, 0};
    return {static_cast<const char*>(p), static_cast<size_t>(st.st_size)};
}
}  // namespace

bool SdlUi::Available() { return true; }

int SdlUi::MenuHeight() const { return m_lpMenu ? static_cast<int>(kFontPixels + 2 * kFramePadY) : 0; }

bool SdlUi::Init(SDL_Window* window, SDL_Renderer* renderer, int viewW, int viewH) {
    m_Window = window;
    m_Renderer = renderer;
    m_nViewW = viewW;
    m_nViewH = viewH;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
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
    ImGui_ImplSDLRenderer_Init(renderer);
    m_HandCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    m_ArrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    m_bReady = true;
    return true;
}

void SdlUi::Shutdown() {
    if (!m_bReady) return;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    if (m_lpFontData) munmap(const_cast<char*>(m_lpFontData), m_nFontBytes);
    m_lpFontData = nullptr;
    m_nFontBytes = 0;
    if (m_HandCursor) SDL_FreeCursor(m_HandCursor);
    if (m_ArrowCursor) SDL_FreeCursor(m_ArrowCursor);
    m_HandCursor = m_ArrowCursor = nullptr;
    m_bReady = false;
}

void SdlUi::WantText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const uint32_t c = NextCodePoint(text, i);
        if (c < m_Glyphs.size() && !m_Glyphs[c]) {
            m_Glyphs[c] = true;
            m_bGlyphsWanted = true;
        }
    }
}

void SdlUi::WantDialogTexts(CDialog& dialog) {
    WantText(dialog.Caption());
    for (const Control& c : dialog.Controls()) {
        WantText(c.text);
        for (const std::string& item : c.items) WantText(item);
    }
}

bool SdlUi::BuildFonts() {
    m_bGlyphsWanted = false;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    m_Ranges.clear();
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
    cfg.OversampleH = 1;
    cfg.PixelSnapH = true;
    // Handed over as the atlas's own, which the atlas does not copy (a face
    // it does not own it copies whole, for each size), and taken back at once,
    // so that it never frees the mapping.
    cfg.FontDataOwnedByAtlas = true;
    const ImWchar* ranges = reinterpret_cast<const ImWchar*>(m_Ranges.data());
    const int size = static_cast<int>(m_nFontBytes);
    auto add = [&](float pixels) {
        ImFont* f = io.Fonts->AddFontFromMemoryTTF(const_cast<char*>(m_lpFontData), size, pixels, &cfg, ranges);
        io.Fonts->ConfigData.back().FontDataOwnedByAtlas = false;
        return f;
    };
    if (!m_lpFontData || !add(kFontPixels)) {
        io.Fonts->Clear();
        io.Fonts->AddFontDefault();
        m_lpDialogFont = nullptr;
        return false;
    }
    m_lpDialogFont = add(kDialogFontPixels);
    return true;
}

bool SdlUi::ProcessEvent(const SDL_Event& e) {
    if (!m_bReady) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL) {
        return ImGui::GetIO().WantCaptureMouse;
    }
    return false;
}

bool SdlUi::WantsPointer() const { return m_bReady && ImGui::GetIO().WantCaptureMouse; }

void SdlUi::NewFrame() {
    if (m_bGlyphsWanted && m_lpFontData) {
        BuildFonts();
        ImGui_ImplSDLRenderer_DestroyFontsTexture();  // made again from the new atlas below
    }
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The renderer scales a logical picture of the game view and the menu
    // bar onto the window (full screen included): work in that picture.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(m_nViewW), static_cast<float>(m_nViewH + MenuHeight()));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    if (SDL_GetMouseFocus() == m_Window) {
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(m_Renderer, wx, wy, &lx, &ly);
        io.MousePos = ImVec2(lx, ly);
    }
    ImGui::NewFrame();
}

void SdlUi::EndFrame() {
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // The renderer holds the atlas's texture from its first frame on; the
    // pixels it was made from are built again if new glyphs are wanted.
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (atlas->TexPixelsAlpha8 || atlas->TexPixelsRGBA32) atlas->ClearTexData();
}

void SdlUi::DrawMenuBar(std::deque<WindowMessage>* commands) {
    if (!m_lpMenu) return;
    if (!ImGui::BeginMainMenuBar()) return;
    auto checked = [&](int command) {
        return std::find(m_Checked.begin(), m_Checked.end(), command) != m_Checked.end();
    };
    auto choose = [&](int command) {
        if (!commands) return;
        WindowMessage m;
        m.kind = WindowMessage::Command;
        m.command = command;
        commands->push_back(m);
    };
    int n = 0;
    for (const MenuItem& top : m_lpMenu->items) {
        ImGui::PushID(n++);
        if (top.items.empty()) {
            if (ImGui::MenuItem(top.text.c_str(), nullptr, checked(top.command), commands != nullptr)) choose(top.command);
        } else if (ImGui::BeginMenu(top.text.c_str(), commands != nullptr)) {
            int k = 0;
            for (const MenuItem& item : top.items) {
                ImGui::PushID(k++);
                if (ImGui::MenuItem(item.text.c_str(), nullptr, checked(item.command))) choose(item.command);
                ImGui::PopID();
            }
            ImGui::EndMenu();
        }
        ImGui::PopID();
    }
    ImGui::EndMainMenuBar();
}

void SdlUi::Draw(std::deque<WindowMessage>& commands) {
    if (!m_bReady || !m_lpMenu) return;
    NewFrame();
    DrawMenuBar(&commands);
    EndFrame();
}

std::function<void(CDialog&)> SdlUi::DrawDialog(CDialog& dialog) {
    if (!m_bReady) return [](CDialog& d) { d.Close(); };
    WantDialogTexts(dialog);
    NewFrame();
    DrawMenuBar(nullptr);  // shown, but the menu is out of reach while a dialog is open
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
    NewFrame();
    DrawMenuBar(nullptr);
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
        const bool focused = static_cast<int>(i) == box.focus;
        if (focused) {
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
            ImGui::PushStyleColor(ImGuiCol_Border, ImGui::GetColorU32(ImGuiCol_NavHighlight));
        }
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Button(box.buttons[i].c_str(), ImVec2(buttonW, buttonH))) clicked = static_cast<int>(i);
        ImGui::PopID();
        if (focused) {
            ImGui::PopStyleColor();
            ImGui::PopStyleVar();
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
    ImGui::SetNextWindowPos(ImVec2((m_nViewW - size.x) / 2, viewTop + std::max(0.0f, (m_nViewH - size.y) / 2)));
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowFocus();
    bool open = true;
    std::string title = dialog.Caption() + "###dialog" + std::to_string(t.id);
    if (m_lpDialogFont) ImGui::PushFont(static_cast<ImFont*>(m_lpDialogFont));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin(title.c_str(), &open,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    if (!open) action = [](CDialog& d) { d.Close(); };
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    bool wantHand = false;
    int n = 0;
    for (Control& c : dialog.Controls()) {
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
                const bool def = c.tmpl.kind == ControlKind::DefaultButton;
                if (def) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
                if (ImGui::Button(c.text.c_str(), sz)) action = [id](CDialog& d) { d.Click(id); };
                if (def) ImGui::PopStyleVar();
                break;
            }
            case ControlKind::AutoRadio:
                if (ImGui::RadioButton(c.text.c_str(), c.checked)) action = [id](CDialog& d) { d.Click(id); };
                break;
            case ControlKind::ComboDropDown: {
                ImGui::SetNextItemWidth(sz.x);
                const char* preview =
                    c.selection >= 0 && c.selection < static_cast<int>(c.items.size()) ? c.items[static_cast<size_t>(c.selection)].c_str() : "";
                if (ImGui::BeginCombo("##combo", preview, ImGuiComboFlags_HeightLarge)) {
                    for (int i = 0; i < static_cast<int>(c.items.size()); ++i) {
                        ImGui::PushID(i);
                        if (ImGui::Selectable(c.items[static_cast<size_t>(i)].c_str(), i == c.selection)) {
                            action = [id, i](CDialog& d) { d.Select(id, i); };
                        }
                        ImGui::PopID();
                    }
                    ImGui::EndCombo();
                }
                break;
            }
        }
        ImGui::PopID();
    }
    ImGui::End();
    if (m_lpDialogFont) ImGui::PopFont();
    SDL_Cursor* want = wantHand ? m_HandCursor : m_ArrowCursor;
    if (want && SDL_GetCursor() != want) SDL_SetCursor(want);
    return action;
}

#endif

}  // namespace kit
