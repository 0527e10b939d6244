// The per-thread main object: the kit remembers it for the thread that built it.
#pragma once

class CMainObjectBase {
public:
    CMainObjectBase();
    CMainObjectBase(const CMainObjectBase&) = delete;
    CMainObjectBase& operator=(const CMainObjectBase&) = delete;
    virtual ~CMainObjectBase();
    virtual void MainLoop() = 0;
    // The main object of the calling thread, or null.
    static CMainObjectBase* GetThreadMain();
};
