/*
 * Draws the pointer picture at the mouse position, polled from the backend at each draw, and
 * switches the system cursor off while a picture is installed.
 */
#include "CCursorLayer.h"

#include "Backend.h"

CCursorLayer::~CCursorLayer() = default;

void CCursorLayer::SetPlane(std::shared_ptr<CFastPlane> picture, int hx, int hy) {
    m_Picture = std::move(picture);
    m_nHotX = hx;
    m_nHotY = hy;
    // A null picture turns the layer off and brings the system cursor back.
    m_bShow = m_Picture != nullptr;
    HidePointer(m_bShow);
}

void CCursorLayer::HidePointer(bool hide) { kit::GetBackend().ShowSystemCursor(!hide); }

void CCursorLayer::OnDraw(CFastPlane* plane) {
    if (!m_bShow || !m_Picture || !m_Picture->HasSurface()) return;
    kit::InputState state;
    kit::GetBackend().PollInput(state);
    // With the mouse at (100, 50) and a hot spot of (3, 2), the picture's corner lands on (97,
    // 48).
    plane->BltKeyed(m_Picture.get(), state.mouseX - m_nHotX, state.mouseY - m_nHotY);
}
