/*
 * Keeps the id registry, positions and hit geometry of the stage objects and runs their lifecycle
 * passes. WakeNewObjects takes a new object from eState_None to eState_Wait; the passes do not
 * move it on to eState_Start, but from there UpdateObjectStates calls the handler for its state.
 * MoveObjects moves active objects and marks them as moved, which DrawObjects requires before it
 * shows them. Changes of position or pose are reported to HitGrid so that collision searches see
 * them.
 */
#include "CGameObject.h"

#include "CAppMain.h"
#include "CErrorLog.h"
#include "HitGrid.h"

std::map<int, CGameObject*> ObjectIdMap;
int CGameObject::s_nLastID = 0;

namespace {
const char* const kDestroyToActive = "CGameObject::SetObjectStateでeState_DestroyなのにeState_Activeが設定された(%d)";
const char* const kDestroyToSleep = "CGameObject::SetObjectStateでeState_DestroyなのにeState_Sleepが設定された(%d)";
}  // namespace

CGameObject::CGameObject() {
    // Raised before use, so the first id is 1 and 0 stays free to mean no parent.
    m_nID = ++s_nLastID;
    ObjectIdMap[m_nID] = this;
}

// Once erased, an id still held elsewhere finds nothing instead of a dangling pointer.
CGameObject::~CGameObject() { ObjectIdMap.erase(m_nID); }

void CGameObject::SetObjectState(int nState) {
    // Reviving a destroyed object is only reported; the new state is still set below.
    if (m_nState == eState_Destroy) {
        if (nState == eState_Active) CErrorLog::Printf(kDestroyToActive, m_nObjectType);
        if (nState == eState_Sleep) CErrorLog::Printf(kDestroyToSleep, m_nObjectType);
    }
    m_nState = nState;
}

void CGameObject::SetPos(int x, int y) {
    m_nBaseX = x;
    m_nBaseY = y;
    // The shown position is base plus offset: base 100 with offset -8 gives 92. SetOffset relies
    // on the kept base, so repeated offsets do not add up.
    m_nX = x + m_nOffsetX;
    m_nY = y + m_nOffsetY;
    HitGrid::Touch(this);
}

void CGameObject::SetOffset(int ox, int oy) {
    m_nOffsetX = ox;
    m_nOffsetY = oy;
    m_nX = m_nBaseX + ox;
    m_nY = m_nBaseY + oy;
    HitGrid::Touch(this);
}

void CGameObject::SetDirection(int nNo) {
    CDrawable::SetDirection(nNo);
    // The new pose may have another frame size, which changes the hit rectangle without any move.
    // The base method is not virtual, so a call through a CDrawable pointer would skip this.
    HitGrid::Touch(this);
}

void CGameObject::SetSprite(int nSpriteLoader) {
    SpriteTable* table = nullptr;
    CSpriteChara* chara = nullptr;
    // m_lpApp must be set first; without it both pointers stay null and the object ends up
    // unbound, with two log entries.
    if (m_lpApp) {
        table = m_lpApp->m_SpriteCharaList.GetSprites(nSpriteLoader);
        chara = m_lpApp->m_SpriteCharaList.GetChara(nSpriteLoader);
    }
    CDrawable::SetSprite(nSpriteLoader, table, chara);
}

CGameObject* CGameObject::GetParent() const {
    // FindById already refuses objects from eState_Die on.
    return FindById(m_nParentID);
}

CGameObject* CGameObject::FindById(int id) {
    auto it = ObjectIdMap.find(id);
    if (it == ObjectIdMap.end()) return nullptr;
    CGameObject* obj = it->second;
    // This depends on the order of the enum: 0 to 4 pass, while eState_Die and later count as
    // gone. Parent links and homing targets are therefore lost as soon as the object starts to
    // die.
    if (obj->m_nState < eState_None || obj->m_nState > eState_Sleep) return nullptr;
    return obj;
}

// --- geometry --------------------------------------------------------------

void CGameObject::GetHitRect(KitRect* rc, int) { FrameRect(rc); }

void CGameObject::GetCenterRect(KitRect* rc, int nSide) {
    // A side larger than the frame spreads out evenly. At x 100 and width 32, side 16 gives 108 to
    // 124, and side 48 gives 92 to 140.
    int left = m_nX + (m_nWidth - nSide) / 2;
    int top = m_nY + (m_nHeight - nSide) / 2;
    *rc = KitRect{left, top, left + nSide, top + nSide};
}

void CGameObject::GetCenter(int* cx, int* cy) {
    if (cx) *cx = m_nX + m_nWidth / 2;
    if (cy) *cy = m_nY + m_nHeight / 2;
}

bool CGameObject::IsHit(const KitRect* rc, int nPart) {
    if (!m_bHitEnable) return false;
    KitRect own;
    // The call is virtual, so a class with several parts answers for nPart; the default ignores it
    // and returns the whole frame.
    GetHitRect(&own, nPart);
    return Overlaps(own, *rc);
}

// Touching the edge still counts as inside: with width 32, x = -32 is in and -33 is out.
bool CGameObject::IsOutX() { return m_nX + m_nWidth < 0 || m_nX > 640; }
bool CGameObject::IsOutY() { return m_nY + m_nHeight < 0 || m_nY > 480; }

// --- passes ----------------------------------------------------------------
// Each takes an element's successor only after its handler has returned (the
// set's iterators survive insertions), so objects made by a handler are seen
// in the same pass exactly when they lie above the object being handled.

void CGameObject::WakeNewObjects() {
    // The state first: it sits on the line this walk reads anyway.
    ForEachLive([](CManagedObject* m) {
        CGameObject* obj = AsGameObject(m);
        // Only untouched objects are woken; one already given another state keeps it.
        if (obj->m_nState == eState_None && obj->m_bAlive) obj->m_nState = eState_Wait;
    }, [](const CManagedObject* m) { __builtin_prefetch(&AsGameObject(m)->m_nState); });
}

void CGameObject::UpdateObjectStates() {
    ForEachLive([](CManagedObject* m) {
        CGameObject* obj = AsGameObject(m);
        if (!obj->m_bAlive) return;
        switch (obj->m_nState) {
        case eState_Start:
            obj->OnStart();
            // Whatever state OnStart chose is overwritten with eState_Active, so a request to
            // destroy is reported before it is lost. OnActive first runs in the next pass.
            if (obj->m_nState == eState_Destroy) CErrorLog::Printf(kDestroyToActive, obj->m_nObjectType);
            obj->m_nState = eState_Active;
            break;
        case eState_Active: obj->OnActive(); break;
        case eState_Sleep: obj->OnSleep(); break;
        case eState_Die:
            obj->OnDie();
            // Set after the handler, so OnDie runs once and OnDying takes over from the next pass.
            obj->m_nState = eState_Dying;
            break;
        case eState_Dying: obj->OnDying(); break;
        case eState_Destroy:
            obj->OnDestroy();
            // Comes after OnDestroy, so the handler still works on a live object.
            obj->Kill();
            break;
        default: break;
        }
    });
}

void CGameObject::DrawObjects(int nLayer) {
    // Seven walks a frame, each drawing one layer: the layer is asked first,
    // so that the objects of the other six cost one look at one line.
    ForEachLive([nLayer](CManagedObject* m) {
        CGameObject* obj = AsGameObject(m);
        // m_bMoved keeps an object hidden until its first move pass, so it never shows at a place
        // it has not yet settled into.
        if (obj->m_nLayer != nLayer || !obj->m_bMoved || obj->m_nState < eState_Start || obj->m_nState > eState_Dying)
            return;
        if (!obj->m_bAlive || !obj->m_bVisible) return;
        obj->OnDraw();
        // A hit flash lasts exactly one drawn frame.
        obj->m_bSolidColor = 0;
        // Reached only after a draw, so a flash set on a hidden object waits until it is seen.
        obj->m_nColor = 0xFFFFFF;
    }, [](const CManagedObject* m) { __builtin_prefetch(&AsGameObject(m)->m_nLayer); });
}

void CGameObject::MoveObjects() {
    // Held for the whole walk; CMoverBase::Collide asks HitGrid whether a pass is running and then
    // searches the grid instead of all movers.
    HitGrid::Pass pass;
    ForEachLive([](CManagedObject* m) {
        CGameObject* obj = AsGameObject(m);
        if (!obj->m_bAlive || obj->m_nState != eState_Active) return;
        // HitGrid must hear of the object before OnMove, which may change its position and test
        // collisions.
        HitGrid::Moving(obj);
        obj->OnMove();
        obj->m_bMoved = 1;
    });
}
