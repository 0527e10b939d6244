// Scenes, the factory that makes them by number, and the switcher that runs
// the current one and carries out the scenes' requests within their frame.
#pragma once
#include <vector>

class CFastPlane;
class CSceneSwitcher;

class CSceneBase {
public:
    CSceneBase() = default;
    CSceneBase(const CSceneBase&) = delete;
    CSceneBase& operator=(const CSceneBase&) = delete;
    virtual ~CSceneBase() = default;

    virtual void OnFrame(CFastPlane* plane) {
        OnDraw(plane);
        OnMove(plane);
    }
    virtual void OnDraw(CFastPlane* plane) {}
    virtual void OnMove(CFastPlane* plane) {}
    virtual void OnInit() {}
    virtual void OnResume(int nScene) {}
    virtual int SkipsTransition() { return m_bSkipTransition; }
    void* SharedArea();

    CSceneSwitcher* GetSceneSwitcher() const { return m_lpSceneSwitcher; }

    CSceneSwitcher* m_lpSceneSwitcher = nullptr;
    unsigned char m_bSkipTransition = 0;
};

class CSceneFactory {
public:
    virtual ~CSceneFactory() = default;
    virtual CSceneBase* CreateScene(int nScene) = 0;
};

class CSceneSwitcher {
public:
    explicit CSceneSwitcher(CSceneFactory* factory);
    CSceneSwitcher(const CSceneSwitcher&) = delete;
    CSceneSwitcher& operator=(const CSceneSwitcher&) = delete;
    ~CSceneSwitcher();

    // Requests; a later request in the same frame replaces an earlier one.
    void ChangeScene(int nScene);
    void EnterScene(int nScene);
    void LeaveScene();
    void QuitScenes();

    // Carries out pending requests and runs the current scene's frame; 1 when
    // a scene asked to quit, else 0.
    int RunFrame(CFastPlane* plane);

    CSceneBase* GetCurrentScene() const { return m_lpScene; }
    int GetCurrentNumber() const { return m_nScene; }
    const std::vector<int>& GetStack() const { return m_Stack; }
    void* SharedArea() { return m_SharedArea; }

private:
    enum class Request { None, Change, Enter, Leave, Quit };
    void Create(int nScene);

    CSceneFactory* m_lpFactory;
    CSceneBase* m_lpScene = nullptr;
    int m_nScene = -1;
    std::vector<int> m_Stack;
    Request m_Request = Request::None;
    int m_nRequestScene = 0;
    unsigned m_nRequestSerial = 0;
    unsigned char m_SharedArea[256] = {};
};
