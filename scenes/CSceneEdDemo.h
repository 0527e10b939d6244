// Scene shell: builds its members and holds the keys in its first frame.
#pragma once
#include "CMyScene.h"

class CSceneEdDemo : public CMyScene {
public:
    ~CSceneEdDemo() override = default;
    void OnInit() override;
};
