// Puts Dear ImGui's finished frames on SDL's renderer: the triangles of every
// draw list through SDL_RenderGeometryRaw, the font atlas as one texture and
// each command's clip rectangle as the renderer's. The user interface works
// in the renderer's logical picture (its display size is that picture's, its
// origin (0, 0), its scale 1), so the renderer's own scaling covers the full
// screen as it does the game view.
#pragma once
#include <SDL.h>

struct ImDrawData;

namespace kit {

class SdlUiRenderer {
public:
    SdlUiRenderer() = default;
    SdlUiRenderer(const SdlUiRenderer&) = delete;
    SdlUiRenderer& operator=(const SdlUiRenderer&) = delete;
    ~SdlUiRenderer() { Shutdown(); }

    // Needs the ImGui context to exist; Shutdown before it is destroyed and
    // before the SDL renderer is.
    void Init(SDL_Renderer* renderer);
    void Shutdown();
    // Before ImGui::NewFrame: makes the font texture when there is none.
    void NewFrame();
    // The atlas was built anew: its texture is made again at the next frame.
    void DropFontTexture();
    void Render(const ImDrawData* data);

private:
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_FontTexture = nullptr;
    bool m_bFontFailReported = false;
};

}  // namespace kit
