/*
 * Runs one scene at a time and swaps it only between frames: the request methods just note what is
 * wanted and RunFrame does it, so a scene is not deleted while its own OnFrame is running. The
 * stack holds scene numbers, not objects, so a scene left for another is built anew on return.
 */
#include "CSceneBase.h"

void* CSceneBase::SharedArea() { return m_lpSceneSwitcher ? m_lpSceneSwitcher->SharedArea() : nullptr; }

CSceneSwitcher::CSceneSwitcher(CSceneFactory* factory) : m_lpFactory(factory) {}

CSceneSwitcher::~CSceneSwitcher() {
    delete m_lpScene;
    m_lpScene = nullptr;
}

void CSceneSwitcher::ChangeScene(int nScene) {
    m_Request = Request::Change;
    m_nRequestScene = nScene;
    ++m_nRequestSerial;
}

void CSceneSwitcher::EnterScene(int nScene) {
    m_Request = Request::Enter;
    m_nRequestScene = nScene;
    ++m_nRequestSerial;
}

void CSceneSwitcher::LeaveScene() {
    m_Request = Request::Leave;
    ++m_nRequestSerial;
}

void CSceneSwitcher::QuitScenes() {
    m_Request = Request::Quit;
    ++m_nRequestSerial;
}

void CSceneSwitcher::Create(int nScene) {
    m_lpScene = m_lpFactory ? m_lpFactory->CreateScene(nScene) : nullptr;
    m_nScene = nScene;
    if (m_lpScene) {
        // The scene's constructor has already run without this link, so OnInit is the first hook
        // that can reach the switcher.
        m_lpScene->m_lpSceneSwitcher = this;
        m_lpScene->OnInit();
    }
}

int CSceneSwitcher::RunFrame(CFastPlane* plane) {
    for (;;) {
        Request request = m_Request;
        // Cleared before acting, so that a request found later is a new one.
        m_Request = Request::None;
        switch (request) {
            case Request::None:
                break;
            case Request::Change:
                delete m_lpScene;
                m_lpScene = nullptr;
                Create(m_nRequestScene);
                break;
            case Request::Enter:
                m_Stack.push_back(m_nScene);
                delete m_lpScene;
                m_lpScene = nullptr;
                Create(m_nRequestScene);
                break;
            case Request::Leave: {
                int left = m_nScene;
                delete m_lpScene;
                m_lpScene = nullptr;
                if (!m_Stack.empty()) {
                    int back = m_Stack.back();
                    m_Stack.pop_back();
                    Create(back);
                    // If scene 3 entered 7, leaving builds 3, runs its OnInit and then
                    // OnResume(7).
                    if (m_lpScene) m_lpScene->OnResume(left);
                } else {
                    m_nScene = -1;
                }
                break;
            }
            case Request::Quit:
                return 1;
        }
        // A request made by OnInit or OnResume is carried out before any frame.
        if (m_Request != Request::None) continue;
        unsigned serial = m_nRequestSerial;
        if (m_lpScene) m_lpScene->OnFrame(plane);
        // A request made during the frame loops back, so a new scene runs its frame on the same
        // plane within this call.
        if (m_nRequestSerial == serial) return 0;
    }
}
