/*
 * Creates the scene object for a number and hands it the application pointer before returning it.
 */
#include "CMySceneFactory.h"

#include <new>

#include "CSceneEdDemo.h"
#include "CSceneGameOver.h"
#include "CSceneResult.h"
#include "CSceneStage1.h"
#include "CSceneStage2.h"
#include "CSceneStage3.h"
#include "CSceneStage4.h"
#include "CSceneStage5.h"
#include "CSeneDemo.h"
#include "CSeneRanking.h"
#include "CSeneRankingEntry.h"
#include "CSeneTitle.h"

// Returns null both for an unknown number and when memory for the object runs out, because new
// (std::nothrow) then gives null instead of throwing; the caller cannot tell the two apart.
CSceneBase* CMySceneFactory::CreateScene(int nScene) {
    CMyScene* scene = nullptr;
    switch (nScene) {
        case 0: scene = new (std::nothrow) CSeneTitle; break;
        case 1: scene = new (std::nothrow) CSeneDemo; break;
        case 2: scene = new (std::nothrow) CSceneStage1; break;
        case 3: scene = new (std::nothrow) CSceneStage2; break;
        case 4: scene = new (std::nothrow) CSceneStage3; break;
        case 5: scene = new (std::nothrow) CSceneStage4; break;
        case 6: scene = new (std::nothrow) CSceneStage5; break;
        case 7: scene = new (std::nothrow) CSceneResult; break;
        case 8: scene = new (std::nothrow) CSceneGameOver; break;
        case 9: scene = new (std::nothrow) CSeneRanking; break;
        case 10: scene = new (std::nothrow) CSeneRankingEntry; break;
        case 11: scene = new (std::nothrow) CSceneEdDemo; break;
        default: return nullptr;
    }
    // Set only after construction, so a scene's constructor still sees m_lpApp as null.
    if (scene) scene->m_lpApp = m_lpApp;
    return scene;
}
