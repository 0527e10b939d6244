// Makes the game's scenes by number: 0 title, 1 opening demo, 2 to 6 the five
// stages, 7 result, 8 game over, 9 ranking view, 10 name entry, 11 ending.
#pragma once
#include "CSceneBase.h"

class CAppMain;

class CMySceneFactory : public CSceneFactory {
public:
    explicit CMySceneFactory(CAppMain* app) : m_lpApp(app) {}
    CSceneBase* CreateScene(int nScene) override;

private:
    CAppMain* m_lpApp;
};
