// Scene shell: builds its members and holds the keys in its first frame.
#pragma once
#include "CMyScene.h"

class CSeneTitle : public CMyScene {
public:
    ~CSeneTitle() override = default;
    void OnInit() override;
};
