// Something drawn over every presented frame (the mouse pointer, the frame
// rate): onto the copy that is shown, never onto the drawing plane.
#pragma once

class CFastPlane;

class CDrawLayer {
public:
    virtual ~CDrawLayer();
    virtual void OnDraw(CFastPlane* plane) = 0;
    // Whether OnDraw would draw anything now: a frame over which no layer
    // draws needs no copy of its own to draw on.
    virtual bool Draws() const { return true; }
};
