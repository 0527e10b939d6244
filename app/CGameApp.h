// The game's application: fills in the window and runs the game in its hook.
#pragma once
#include "CApplication.h"

class CGameApp : public CApplication {
public:
    ~CGameApp() override = default;
    void OnRun() override;
    int OnBeforeCreate(CWindowOption& option) override;
};

// The whole program behind main(): guard, application, exit code (always 0).
// The backend must be installed first.
int GameMain(int argc, char** argv);
