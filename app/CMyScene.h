// The game's scene base: a kit scene that knows the application object.
#pragma once
#include "CSceneBase.h"

class CAppMain;

class CMyScene : public CSceneBase {
public:
    ~CMyScene() override = default;
    CAppMain* m_lpApp = nullptr;
};
