#include "SdlUiRenderer.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

namespace kit {

// A vertex's colour is handed to SDL as it stands: ImGui packs red into the
// lowest byte and alpha into the highest, which on a little-endian machine is
// SDL_Color's order of r, g, b, a.
static_assert(sizeof(ImU32) == sizeof(SDL_Color) && IM_COL32_R_SHIFT == 0 && IM_COL32_A_SHIFT == 24 &&
                  SDL_BYTEORDER == SDL_LIL_ENDIAN,
              "vertex colours are not in SDL_Color's byte order");

void SdlUiRenderer::Init(SDL_Renderer* renderer) {
    m_Renderer = renderer;
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "tolvernquist_sdl_renderer";
    // Every command carries its own vertex offset, so ImGui need not split
    // a long dialog's list at 64K vertices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

void SdlUiRenderer::Shutdown() {
    DropFontTexture();
    if (m_Renderer && ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.BackendRendererName = nullptr;
        io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    }
    m_Renderer = nullptr;
}

void SdlUiRenderer::DropFontTexture() {
    if (!m_FontTexture) return;
    SDL_DestroyTexture(m_FontTexture);
    m_FontTexture = nullptr;
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
}

void SdlUiRenderer::NewFrame() {
    if (m_FontTexture || !m_Renderer) return;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    m_FontTexture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!m_FontTexture || SDL_UpdateTexture(m_FontTexture, nullptr, pixels, w * 4) != 0) {
        // Tried again each frame; said once, as the menu is then drawn without its letters.
        if (!m_bFontFailReported) std::fprintf(stderr, "tolvernquist: no texture for the menu's font (%s)\n", SDL_GetError());
        m_bFontFailReported = true;
        if (m_FontTexture) SDL_DestroyTexture(m_FontTexture);
        m_FontTexture = nullptr;
        return;
    }
    SDL_SetTextureBlendMode(m_FontTexture, SDL_BLENDMODE_BLEND);
    atlas->SetTexID(m_FontTexture);
}

void SdlUiRenderer::Render(const ImDrawData* data) {
    if (!m_Renderer || !data) return;
    // The clip rectangle is borrowed for each command and handed back as found.
    const bool hadClip = SDL_RenderIsClipEnabled(m_Renderer) == SDL_TRUE;
    SDL_Rect oldClip{};
    SDL_RenderGetClipRect(m_Renderer, &oldClip);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // There is no render state of our own for a reset to restore.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            const int x1 = static_cast<int>(std::floor(cmd.ClipRect.x));
            const int y1 = static_cast<int>(std::floor(cmd.ClipRect.y));
            const int x2 = static_cast<int>(std::ceil(cmd.ClipRect.z));
            const int y2 = static_cast<int>(std::ceil(cmd.ClipRect.w));
            if (x2 <= x1 || y2 <= y1 || cmd.ElemCount == 0) continue;
            const SDL_Rect clip{x1, y1, x2 - x1, y2 - y1};
            SDL_RenderSetClipRect(m_Renderer, &clip);
            const ImDrawVert* first = vertices + cmd.VtxOffset;
            SDL_RenderGeometryRaw(m_Renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), &first->pos.x,
                                  sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&first->col),
                                  sizeof(ImDrawVert), &first->uv.x, sizeof(ImDrawVert),
                                  list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                                  static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
        }
    }
    SDL_RenderSetClipRect(m_Renderer, hadClip ? &oldClip : nullptr);
}

}  // namespace kit
