// The game's application: fills in the window and runs the game in its hook.
#pragma once
#include <string>

#include "CApplication.h"

class CGameApp : public CApplication {
public:
    ~CGameApp() override = default;
    void OnRun() override;
    int OnBeforeCreate(CWindowOption& option) override;
};

// The whole program behind main(): guard, application, exit code (always 0).
// The backend must be installed first. guardPath names the single-instance
// guard (empty: the program file, as for players; tests give their own).
int GameMain(int argc, char** argv, const std::string& guardPath = std::string());
