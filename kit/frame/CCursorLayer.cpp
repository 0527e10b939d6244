/*
 * Draws the pointer picture at the polled mouse position and keeps the system cursor hidden while
 * the layer is on.
 */
#include "CCursorLayer.h"

#include "Backend.h"

CCursorLayer::~CCursorLayer() = default;

void CCursorLayer::SetPlane(std::shared_ptr<CFastPlane> picture, int hx, int hy) {
    m_Picture = std::move(picture);
    m_nHotX = hx;
    m_nHotY = hy;
    m_bHidePointer = false;
    Show(m_Picture != nullptr);
}

void CCursorLayer::Show(bool show) {
    m_bShow = show;
    kit::GetBackend().ShowSystemCursor(!show);
}

void CCursorLayer::OnDraw(CFastPlane* plane) {
    if (!Draws()) return;
    kit::InputState state;
    kit::GetBackend().PollInput(state);
    // Mouse (100, 80) with hot spot (4, 2) puts the picture's corner at (96, 78).
    plane->BltKeyed(m_Picture.get(), state.mouseX - m_nHotX, state.mouseY - m_nHotY);
}
