// Scene shell: builds its members and holds the keys in its first frame.
#pragma once
#include "CMyScene.h"

class CSceneGameOver : public CMyScene {
public:
    ~CSceneGameOver() override = default;
    void OnInit() override;
};
