/*
 * Frames a game's run: Run calls the creation hooks in order, makes the window and hands control
 * to OnRun until that returns. PumpMessage collects the backend's events, passes them to the hooks
 * as messages and advances the frame services. Stopping is cooperative: RequestStop only sets
 * m_bStop, PumpMessage then returns false, and OnRun has to return by itself. A table under one
 * lock maps thread ids to applications.
 */
#include "CApplication.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#include "Backend.h"
#include "CResource.h"
#include "Platform.h"
#include "StopRequest.h"

namespace {
std::mutex g_appsLock;
std::map<std::thread::id, CApplication*>& Apps() {
    static std::map<std::thread::id, CApplication*> apps;
    return apps;
}
}  // namespace

CApplication* CAppManager::GetThreadApp() {
    std::lock_guard<std::mutex> lock(g_appsLock);
    auto it = Apps().find(std::this_thread::get_id());
    return it == Apps().end() ? nullptr : it->second;
}

void CAppManager::Add(CApplication* app) {
    std::lock_guard<std::mutex> lock(g_appsLock);
    Apps()[std::this_thread::get_id()] = app;
}

// Searches by application, not by calling thread, so it also works from a destructor on another
// thread; a repeated call finds nothing and does no harm.
void CAppManager::Remove(CApplication* app) {
    std::lock_guard<std::mutex> lock(g_appsLock);
    for (auto it = Apps().begin(); it != Apps().end();) {
        if (it->second == app) {
            it = Apps().erase(it);
        } else {
            ++it;
        }
    }
}

CApplication::CApplication() = default;

CApplication::~CApplication() { CAppManager::Remove(this); }

int CApplication::Run() {
    if (OnPreCreate() != 0) return 0;
    m_Option = CWindowOption{};
    m_Option.style = 0x10CA0000;
    if (OnBeforeCreate(m_Option) != 0) return 0;
    kit::Backend& backend = kit::GetBackend();
    // The main window carries the game's menu when it has one.
    backend.SetMenu(kit::FindMenuResource("IDR_MENU"));
    if (!backend.CreateMainWindow(m_Option.caption, m_Option.className, m_Option.width, m_Option.height)) {
        return 0;
    }
    m_bWindow = true;
    if (OnPostCreate() != 0) {
        backend.DestroyMainWindow();
        m_bWindow = false;
        return 0;
    }
    // Run registers the application only here, after the creation hooks, and OnExit still finds it
    // through GetThreadApp.
    CAppManager::Add(this);
    OnRun();
    OnExit();
    CAppManager::Remove(this);
    backend.DestroyMainWindow();
    m_bWindow = false;
    return 0;
}

void CApplication::Close() { RequestStop(); }

void CApplication::AddWindowHook(CWindowHook* hook) {
    if (std::find(m_Hooks.begin(), m_Hooks.end(), hook) == m_Hooks.end()) m_Hooks.push_back(hook);
}

void CApplication::RemoveWindowHook(CWindowHook* hook) {
    m_Hooks.erase(std::remove(m_Hooks.begin(), m_Hooks.end(), hook), m_Hooks.end());
}

void CApplication::DispatchMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // A hook may remove itself (or another) while handling the message.
    std::vector<CWindowHook*> hooks = m_Hooks;
    for (CWindowHook* hook : hooks) {
        // The loop walks the copy, so a hook removed by an earlier one is skipped, and a hook
        // added meanwhile waits for the next message.
        if (std::find(m_Hooks.begin(), m_Hooks.end(), hook) == m_Hooks.end()) continue;
        hook->OnMessage(nullptr, message, wParam, lParam);
    }
}

bool CApplication::PumpMessage() {
    kit::Backend& backend = kit::GetBackend();
    backend.PumpEvents();
    if (kit::TakeRaiseRequest()) backend.RaiseWindow();
    if (backend.TakeCloseRequest() && OnCloseVeto() == 0) RequestStop();
    // The system's stop request asks nobody: there is no veto against a logout.
    if (kit::StopRequested()) RequestStop();
    kit::WindowMessage msg;
    // m_bStop is tested first, so after a stop no further message is taken from the backend.
    while (!m_bStop && backend.TakeMessage(msg)) {
        switch (msg.kind) {
            case kit::WindowMessage::Command:
                DispatchMessage(kWmCommand, static_cast<uintptr_t>(msg.command & 0xFFFF), 0);
                break;
            case kit::WindowMessage::Activate:
                DispatchMessage(kWmActivateApp, 1, 0);
                break;
            case kit::WindowMessage::Deactivate:
                DispatchMessage(kWmActivateApp, 0, 0);
                break;
        }
        // Asked again after each message, so a close or stop that came while a hook ran takes
        // effect before the next message.
        if (backend.TakeCloseRequest() && OnCloseVeto() == 0) RequestStop();
        if (kit::StopRequested()) RequestStop();
    }
    if (m_bStop) return false;
    kit::AdvanceFrame();
    kit::RunFrameTickers();
    return true;
}
