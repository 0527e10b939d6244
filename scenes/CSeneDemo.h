// Scene shell: builds its members and holds the keys in its first frame.
#pragma once
#include "CMyScene.h"

class CSeneDemo : public CMyScene {
public:
    ~CSeneDemo() override = default;
    void OnInit() override;
};
