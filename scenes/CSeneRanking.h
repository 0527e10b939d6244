// Scene shell: builds its members and holds the keys in its first frame.
#pragma once
#include "CMyScene.h"

class CSeneRanking : public CMyScene {
public:
    ~CSeneRanking() override = default;
    void OnInit() override;
};
