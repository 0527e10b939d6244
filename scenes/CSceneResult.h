// Scene shell: builds its members and holds the keys in its first frame.
#pragma once
#include "CMyScene.h"

class CSceneResult : public CMyScene {
public:
    ~CSceneResult() override = default;
    void OnInit() override;
};
