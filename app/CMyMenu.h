// The main window's menu commands, received between frames.
#pragma once
#include "CApplication.h"
#include "CResource.h"

class CAppMain;

class CMyMenu : public CWindowHook {
public:
    explicit CMyMenu(CAppMain* app);
    ~CMyMenu() override;
    int OnMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void ChangeScreenMode(int bpp);
    void UpdateScreenModeMenu(int mode);

    // The item that carries the check mark (0 when none).
    int GetCheckedItem() const { return m_nChecked; }

    enum {
        kExit = 40001,
        kReturnToTitle = 40023,
        kWindow = 40002,
        kMode8 = 40003,
        kFullScreen = 40004,
        kMode24 = 40006,
        kMode32 = 40010,
        kVersion = 40011,
        kNetRanking = 40024,
        kSystemOption = 40025,
    };

private:
    CApplication* m_lpApplication = nullptr;
    int m_nChecked = 0;
};

extern CAppMain* g_app;
// The hand cursor the net-ranking dialog's link shows.
extern kit::CursorShape g_hHandCursor;
