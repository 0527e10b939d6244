#include "CGameApp.h"

#include "CAppMain.h"
#include "CInstanceGuard.h"
#include "Platform.h"
#include "StopRequest.h"
#include "resource.h"

int CGameApp::OnBeforeCreate(CWindowOption& option) {
    RegisterGameResources();
    option.caption = "Tolvernquist";
    option.className = "Drevik";
    option.width = 640;
    option.height = 480;
    option.style = 0x00CA0000;
    return 0;
}

void CGameApp::OnRun() {
    CAppMain app;
    app.m_lpApplication = CAppManager::GetThreadApp();
    static_cast<CMainObjectBase&>(app).MainLoop();
}

int GameMain(int argc, char** argv, const std::string& guardPath) {
    // A logout, a kill or Ctrl+C ends the run like the menu's exit, so the
    // ranking is saved and the guard's files go; it outlives the guard.
    kit::StopSignalScope stopSignals;
    StoreWinMainArgs(argc, argv);
    CInstanceGuard guard(guardPath);
    if (guard.IsOnlyInstance()) {
        CGameApp app;
        app.Run();
    }
    return 0;
}
