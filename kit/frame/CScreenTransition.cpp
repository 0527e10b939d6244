/*
 * Reveals a new scene over an old picture, one step per DrawTransition call. Normally a call just
 * runs the scene's frame; if Start is called during it, a further frame is drawn into m_Target.
 * That call and the following ones put back the picture in slot 1 and draw m_Target over it as far
 * as the phase says, 0 showing none of it and 256 all. No scene frame runs in the following calls
 * until the run ends, unless the scene skips transitions.
 */
#include "CScreenTransition.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "CSceneBase.h"

namespace {
// The type counts too, because CrossFade reads both planes in the pixel format of dst.
bool SameShape(CFastPlane* a, CFastPlane* b) {
    int aw, ah, bw, bh;
    a->GetSize(aw, ah);
    b->GetSize(bw, bh);
    return aw == bw && ah == bh && a->GetSurfaceType() == b->GetSurfaceType();
}

void CopyPlane(CFastPlane* dst, CFastPlane* src) {
    dst->BltOpaque(src, 0, 0);
}

// One row span [x0, x1) of `to` onto dst.
void Span(CFastPlane* dst, CFastPlane* to, int y, int x0, int x1) {
    if (x1 <= x0) return;
    KitRect r{x0, y, x1, y + 1};
    dst->BltOpaque(to, x0, y, &r);
}

void CrossFade(CFastPlane* dst, CFastPlane* to, int phase) {
    void* dp;
    void* sp;
    int dpitch, spitch;
    int w, h;
    dst->GetSize(w, h);
    if (dst->Lock(&dp, &dpitch) != 0) return;
    if (to->Lock(&sp, &spitch) != 0) {
        dst->Unlock();
        return;
    }
    // DrawEffect lets only phases 1 to 255 through, so both weights are above 0 and sum to 256.
    const uint32_t a = static_cast<uint32_t>(phase), na = 256 - a;
    if (dst->GetSurfaceType() == 3) {
        for (int y = 0; y < h; ++y) {
            uint16_t* d = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(dp) + y * dpitch);
            const uint16_t* s = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(sp) + y * spitch);
            for (int x = 0; x < w; ++x) {
                // Spread 565 into a 32-bit word with gaps so one multiply blends all three channels.
                uint32_t dv = (d[x] | static_cast<uint32_t>(d[x]) << 16) & 0x07E0F81Fu;
                uint32_t sv = (s[x] | static_cast<uint32_t>(s[x]) << 16) & 0x07E0F81Fu;
                // The reduced weights sum to at most 32, so each channel grows by no more than the
                // five free bits above it.
                uint32_t v = ((sv * (a >> 3) + dv * (na >> 3)) >> 5) & 0x07E0F81Fu;
                d[x] = static_cast<uint16_t>(v | v >> 16);
            }
        }
    } else {
        int bpp = (dst->GetSurfaceType() == 5 || dst->GetSurfaceType() == 6) ? 3 : 4;
        for (int y = 0; y < h; ++y) {
            uint8_t* d = static_cast<uint8_t*>(dp) + y * dpitch;
            const uint8_t* s = static_cast<const uint8_t*>(sp) + y * spitch;
            // Each byte is blended alone, so channel order does not matter: 200 over 100 at phase
            // 64 gives (12800 + 19200) >> 8 = 125.
            for (int i = 0; i < w * bpp; ++i) d[i] = static_cast<uint8_t>((s[i] * a + d[i] * na) >> 8);
        }
    }
    to->Unlock();
    dst->Unlock();
}
}  // namespace

void CScreenTransition::Capture(CFastPlane* plane, int slot) {
    if (!plane || slot < 0 || slot >= kSlots || !plane->HasSurface()) return;
    auto& s = m_Slots[slot];
    if (!s || !s->HasSurface() || !SameShape(s.get(), plane)) {
        int w, h;
        plane->GetSize(w, h);
        s = std::make_unique<CFastPlane>();
        s->Create(w, h, plane->GetSurfaceType());
    }
    CopyPlane(s.get(), plane);
}

void CScreenTransition::Start(int effect, int step, int from, int to) {
    m_nEffect = effect;
    m_nStep = step;
    m_nPhase = from;
    m_nTo = to;
    m_bRunning = true;
    m_bStarted = true;
}

void CScreenTransition::DrawEffect(CFastPlane* dst, CFastPlane* to, int effect, int phase) {
    int w, h;
    dst->GetSize(w, h);
    if (phase <= 0) return;
    if (phase >= 256) {
        CopyPlane(dst, to);
        return;
    }
    switch (effect) {
        case 19: {
            // The edge runs from the top-left corner to the bottom-right one,
            // slanted by half the height.
            int travel = w + h / 2;
            // On a 640 by 480 plane travel is 880, so phase 128 puts the edge at 440 in the top
            // row and 201 in the bottom one.
            int edge = travel * phase / 256;
            for (int y = 0; y < h; ++y) Span(dst, to, y, 0, edge - (y / 2));
            break;
        }
        case 25: {
            const int band = 16;
            // Rounded up, so phase 1 already shows one row in every 16, while phase 128 shows 8.
            int rows = (band * phase + 255) / 256;
            for (int y = 0; y < h; ++y) {
                if (y % band < rows) Span(dst, to, y, 0, w);
            }
            break;
        }
        case 29: {
            double cx = w / 2.0, cy = h / 2.0;
            // Half the diagonal reaches the corners at 256; for 640 by 480 it is 400, so phase 128
            // gives a radius of 200, touching rows 40 to 439.
            double radius = std::sqrt(cx * cx + cy * cy) * phase / 256.0;
            for (int y = 0; y < h; ++y) {
                double dy = y + 0.5 - cy;
                double q = radius * radius - dy * dy;
                if (q <= 0) continue;
                double half = std::sqrt(q);
                Span(dst, to, y, static_cast<int>(std::floor(cx - half)), static_cast<int>(std::ceil(cx + half)));
            }
            break;
        }
        default:
            CrossFade(dst, to, phase);
            break;
    }
}

int CScreenTransition::DrawTransition(CFastPlane* plane) {
    if (!m_lpSwitcher) return 0;
    CSceneBase* scene = m_lpSwitcher->GetCurrentScene();
    if (scene && scene->SkipsTransition()) return m_lpSwitcher->RunFrame(plane);

    if (!m_bRunning) {
        m_bStarted = false;
        int rc = m_lpSwitcher->RunFrame(plane);
        if (rc) return rc;
        if (!m_bStarted || !m_bRunning) return 0;
        m_bStarted = false;
        // The new scene's picture to reveal: one more frame of it, into a plane
        // of the drawing plane's size.
        int w, h;
        plane->GetSize(w, h);
        if (!m_Target || !SameShape(m_Target.get(), plane)) {
            m_Target = std::make_unique<CFastPlane>();
            m_Target->Create(w, h, plane->GetSurfaceType());
        }
        m_Target->SetFillColor(0);
        m_Target->Clear();
        rc = m_lpSwitcher->RunFrame(m_Target.get());
        if (rc) return rc;
    }

    // The last step must be covered first: CrossFade blends with what the plane holds, and the
    // shares would pile up.
    if (m_Slots[1] && m_Slots[1]->HasSurface()) {
        plane->BltOpaque(m_Slots[1].get(), 0, 0);
    }
    if (m_Target && m_Target->HasSurface()) DrawEffect(plane, m_Target.get(), m_nEffect, m_nPhase);
    if (m_nStep == 0) {
        m_bRunning = false;
        return 0;
    }
    // From 0 to 256 by 16, phases 0 to 240 are drawn in 16 calls; reaching 256 ends the run
    // undrawn, and the next call shows the scene's own frame.
    if (m_nPhase < m_nTo) {
        m_nPhase += m_nStep;
        if (m_nPhase >= m_nTo) m_bRunning = false;
    } else {
        m_nPhase -= m_nStep;
        if (m_nPhase <= m_nTo) m_bRunning = false;
    }
    return 0;
}
