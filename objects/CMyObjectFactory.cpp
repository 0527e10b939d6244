/*
 * Turns a type number into a new stage object. CreateObject passes the number to Construct, which
 * picks the class and allocates it; a null from there, for an unknown number or exhausted memory,
 * ends in a log line and a null result. Otherwise the object gets the application pointer and its
 * number before OnCreate runs, so OnCreate can rely on both.
 */
#include "CMyObjectFactory.h"

#include <new>

#include "CErrorLog.h"
#include "CObjectBeam.h"
#include "CObjectBoss1.h"
#include "CObjectBoss2.h"
#include "CObjectBoss3.h"
#include "CObjectBoss4.h"
#include "CObjectBoss5.h"
#include "CObjectBossWarning.h"
#include "CObjectBullet.h"
#include "CObjectBurst.h"
#include "CObjectComb.h"
#include "CObjectEnemy.h"
#include "CObjectExplosion.h"
#include "CObjectFlash.h"
#include "CObjectHitSpark.h"
#include "CObjectItem.h"
#include "CObjectItemCarrier.h"
#include "CObjectItemGet.h"
#include "CObjectLifeMeter.h"
#include "CObjectSPSotika.h"
#include "CObjectShield.h"
#include "CObjectTimeOver.h"
#include "CPlayerBase.h"

namespace {
CGameObject* Construct(unsigned type) {
    // Other code depends on these numbers: CShooterBase casts type 2 straight to CObjectBullet,
    // and CMoverBase.h tests 2 for bullets, 4 for specials, 15 to 20 for enemies and 16 to 20 for
    // bosses.
    switch (type) {
    case 0: return new (std::nothrow) CPlayerBase;
    case 1: return new (std::nothrow) CObjectShield;
    case 2: return new (std::nothrow) CObjectBullet;
    case 3: return new (std::nothrow) CObjectFlash;
    case 4: return new (std::nothrow) CObjectSPSotika;
    case 5: return new (std::nothrow) CObjectItem;
    case 6: return new (std::nothrow) CObjectItemGet;
    case 7: return new (std::nothrow) CObjectItemCarrier;
    case 8: return new (std::nothrow) CObjectComb;
    case 9: return new (std::nothrow) CObjectHitSpark;
    case 10: return new (std::nothrow) CObjectExplosion;
    case 11: return new (std::nothrow) CObjectBurst;
    case 12: return new (std::nothrow) CObjectBossWarning;
    case 13: return new (std::nothrow) CObjectTimeOver;
    case 14: return new (std::nothrow) CObjectLifeMeter;
    case 15: return new (std::nothrow) CObjectEnemy;
    case 16: return new (std::nothrow) CObjectBoss1;
    case 17: return new (std::nothrow) CObjectBoss2;
    case 18: return new (std::nothrow) CObjectBoss3;
    case 19: return new (std::nothrow) CObjectBoss4;
    case 20: return new (std::nothrow) CObjectBoss5;
    case 21: return new (std::nothrow) CObjectBeam;
    default: return nullptr;
    }
}
}  // namespace

CGameObject* CMyObjectFactory::CreateObject(int nType) {
    // The cast sends negative numbers to the default case: -1 becomes a huge unsigned value that
    // matches no case.
    CGameObject* obj = Construct(static_cast<unsigned>(nType));
    if (!obj) {
        CErrorLog::Printf("CMyObjectFactory::CreateObjectでOBJECT(%d)の作成に失敗", nType);
        return nullptr;
    }
    obj->m_lpApp = m_lpApp;
    obj->m_nObjectType = nType;
    obj->OnCreate();
    return obj;
}
