// Makes every stage object by its type number 0..21, binds it to the
// application and runs its OnCreate. The factory never keeps or deletes what
// it makes: the kit's live-object set does.
#pragma once

class CAppMain;
class CGameObject;

class CMyObjectFactory {
public:
    explicit CMyObjectFactory(CAppMain* app) : m_lpApp(app) {}
    virtual ~CMyObjectFactory() = default;
    // Null (and a line in the error log) for an unknown type or no memory.
    virtual CGameObject* CreateObject(int nType);

private:
    CAppMain* m_lpApp;
};
