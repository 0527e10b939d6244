// The software mouse pointer, drawn over each presented frame in place of the
// system cursor.
#pragma once
#include <memory>

#include "CDrawLayer.h"
#include "CFastPlane.h"

class CMouseInput;

class CCursorLayer : public CDrawLayer {
public:
    ~CCursorLayer() override;
    // Installs the pointer picture; its pixel (hx, hy) sits on the mouse
    // position. Shows the pointer and hides the system cursor.
    void SetPlane(std::shared_ptr<CFastPlane> picture, int hx, int hy);
    // The layer on hides the system cursor; off brings it back.
    void Show(bool show);
    bool IsShown() const { return m_bShow; }
    // true draws no pointer picture while the layer is on (the system cursor
    // stays hidden), false draws it again.
    void HidePointer(bool hide) { m_bHidePointer = hide; }
    bool IsPointerHidden() const { return m_bHidePointer; }
    void OnDraw(CFastPlane* plane) override;
    bool Draws() const override { return m_bShow && !m_bHidePointer && m_Picture && m_Picture->HasSurface(); }

private:
    std::shared_ptr<CFastPlane> m_Picture;
    int m_nHotX = 0, m_nHotY = 0;
    bool m_bShow = false;
    bool m_bHidePointer = false;
};
