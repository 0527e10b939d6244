// Placeholder until the audio manager lands: the application object holds one.
#pragma once

class CAppMain;

class CAudioManager {
public:
    virtual ~CAudioManager() = default;
    void SetApp(CAppMain* app) { m_lpApp = app; }

private:
    CAppMain* m_lpApp = nullptr;
};
