// Something drawn over every presented frame (the mouse pointer, the frame
// rate): onto the copy that is shown, never onto the drawing plane.
#pragma once

class CFastPlane;

class CDrawLayer {
public:
    virtual ~CDrawLayer();
    virtual void OnDraw(CFastPlane* plane) = 0;
};
