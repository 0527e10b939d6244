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
    void Show(bool show) { m_bShow = show; }
    bool IsShown() const { return m_bShow; }
    // true hides the system cursor, false brings it back.
    void HidePointer(bool hide);
    void OnDraw(CFastPlane* plane) override;

private:
    std::shared_ptr<CFastPlane> m_Picture;
    int m_nHotX = 0, m_nHotY = 0;
    bool m_bShow = false;
};
