// The application frame: creates the main window from the options the game
// fills in, runs the game's hook on the calling thread, and pumps the
// window's messages once per frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CWindowOption {
    std::string caption;
    std::string className;
    int width = 0;
    int height = 0;
    uint32_t style = 0;
};

// Receives every window message between frames (menu commands, focus).
class CWindowHook {
public:
    virtual ~CWindowHook() = default;
    // message: the kit's message number (kWmCommand, ...); wParam's low word
    // carries a menu command's id. Returns nonzero when consumed.
    virtual int OnMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

constexpr uint32_t kWmCommand = 0x0111;
constexpr uint32_t kWmActivateApp = 0x001C;

class CApplication {
public:
    CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;
    virtual ~CApplication();

    // Runs the application on the calling thread; returns when it has ended.
    virtual int Run();
    // Ends the application at the next pump (the close box does this).
    virtual void Close();
    // The game's whole run, called once the window exists.
    virtual void OnRun() = 0;
    virtual int OnPreCreate() { return 0; }
    virtual int OnBeforeCreate(CWindowOption& option) { return 0; }
    virtual int OnPostCreate() { return 0; }
    virtual void OnExit() {}
    // Nonzero keeps the window open when the user closes it.
    virtual int OnCloseVeto() { return 0; }

    // Dispatches pending messages to the hooks and advances the per-frame
    // services; false once a stop was requested.
    bool PumpMessage();
    void RequestStop() { m_bStop = true; }
    bool IsStopRequested() const { return m_bStop; }

    void AddWindowHook(CWindowHook* hook);
    void RemoveWindowHook(CWindowHook* hook);
    // Delivers one message to every hook (also how tests and the menu send commands).
    void DispatchMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

    const CWindowOption& GetWindowOption() const { return m_Option; }

private:
    CWindowOption m_Option;
    std::vector<CWindowHook*> m_Hooks;
    bool m_bStop = false;
    bool m_bWindow = false;
};

// The kit's registry of applications by thread.
class CAppManager {
public:
    static CApplication* GetThreadApp();
    static void Add(CApplication* app);
    static void Remove(CApplication* app);
};
