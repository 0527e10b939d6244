// Scene shell: builds its members and holds the keys in its first frame.
#pragma once
#include "CMyScene.h"

class CSeneRankingEntry : public CMyScene {
public:
    ~CSeneRankingEntry() override = default;
    void OnInit() override;
};
