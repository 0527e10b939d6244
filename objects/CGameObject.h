// The base of every stage object: a serial id, a position made of a base point
// and an offset, combat values, a draw layer, a parent link, an eight-state
// lifecycle with one handler per state, and the default hit geometry.
//
// The stage drives all objects through the four passes below plus the kit's
// CallAllAlive and DeleteDead; every pass walks the kit's live-object set in
// address order (see CManagedObject.h). Every object in that set is a
// CGameObject.
#pragma once
#include <map>

#include "CDrawable.h"
#include "CManagedObject.h"
#include "KitTypes.h"

class CAppMain;

enum ObjectState : int {
    eState_None = 0,
    eState_Wait = 1,
    eState_Start = 2,
    eState_Active = 3,
    eState_Sleep = 4,
    eState_Die = 5,
    eState_Dying = 6,
    eState_Destroy = 7,
};

class CGameObject;

// Id -> object, for every object from construction to destruction. Owns nothing.
extern std::map<int, CGameObject*> ObjectIdMap;

class CGameObject : public CManagedObject, public CDrawable {
public:
    CGameObject();
    ~CGameObject() override;

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnActive() {}
    virtual void OnSleep() {}
    virtual void OnDie() {}
    virtual void OnDying() {}
    virtual void OnDestroy() {}
    virtual void OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) {}
    virtual int GetHitRectNum() { return 1; }
    virtual void GetHitRect(KitRect* rc, int nPart);
    virtual void GetCenterRect(KitRect* rc, int nSide);
    virtual void GetCenter(int* cx, int* cy);
    virtual bool IsHit(const KitRect* rc, int nPart);
    virtual bool IsOut() { return IsOutX() || IsOutY(); }
    virtual bool IsOutX();
    virtual bool IsOutY();

    // The default hit rectangle: the sprite frame at the position.
    void FrameRect(KitRect* rc) const { *rc = KitRect{m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight}; }
    // The overlap of the default hit test; rectangles that only touch do not meet.
    static bool Overlaps(const KitRect& a, const KitRect& b) {
        return a.left < b.right && a.top < b.bottom && b.top < a.bottom && b.left < a.right;
    }

    void SetObjectState(int nState);
    void SetPos(int x, int y);
    void SetPosXY(int x, int y) { SetPos(x, y); }
    void SetOffset(int ox, int oy);
    // The drawable's pose, whose frame size is the default hit rectangle's.
    void SetDirection(int nNo);
    void GetBasePos(int* x, int* y) const {
        if (x) *x = m_nBaseX;
        if (y) *y = m_nBaseY;
    }
    void SetSprite(int nSpriteLoader);
    void SetParent(CGameObject* p) {
        if (p) m_nParentID = p->m_nID;
    }
    CGameObject* GetParent() const;

    static CGameObject* FindById(int id);
    static void WakeNewObjects();
    static void UpdateObjectStates();
    static void DrawObjects(int nLayer);
    static void MoveObjects();

    // The ids handed out so far; never reset, so ids are never reused.
    static int s_nLastID;

    CAppMain* m_lpApp = nullptr;
    int m_nType = 0;
    int m_nPower = 0;
    int m_nSpeed = 0;
    int m_nLife = 0;
    int m_nScore = 0;
    int m_nLayer = 3;
    int m_nState = eState_None;
    unsigned char m_bCollide = 1;
    unsigned char m_bHitEnable = 1;
    int m_nBaseX = 0, m_nBaseY = 0;
    int m_nOffsetX = 0, m_nOffsetY = 0;
    int m_nObjectType = -1;  // the factory sets the real type number
    int m_nDrawMode = 0;
    int m_nParentID = 0;
    unsigned char m_bMoved = 0;
};

// Every member of the kit's live-object set is a game object.
inline CGameObject* AsGameObject(CManagedObject* m) { return static_cast<CGameObject*>(m); }
inline const CGameObject* AsGameObject(const CManagedObject* m) { return static_cast<const CGameObject*>(m); }
