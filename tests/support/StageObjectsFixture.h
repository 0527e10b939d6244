// Stage objects on their own: the objects fixture plus the stage's sprite
// sets, a draw plane, buttons held by the test and the sounds asked for.
#pragma once
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CPlayerBase.h"
#include "DrawSprite.h"
#include "ObjectsFixture.h"
#include "StageData.h"

class StageObjectsTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        test::WriteStageData();
        app->m_SpriteCharaList.LoadList("data/interface/sprite_define.txt");
        app->m_AudioManager.SetApp(app.get());
        plane.Create(640, 480);
        g_lpDrawPlane = &plane;
        // The buttons are the test's: the key input reads them as a replay.
        app->m_KeyInput.m_bReplay = 1;
        app->m_nLife = 3;
        app->m_nGauge = 50;
        app->m_nShotPower = 0;
        app->m_nChara = 0;
        app->m_nStage = 0;
        app->m_nLevel = 2;
    }
    void TearDown() override {
        g_lpDrawPlane = nullptr;
        ObjectsTest::TearDown();
    }

    void Hold(int button, bool down = true) { app->m_KeyInput.m_abyReplayKey[button] = down ? 1 : 0; }
    void Release() {
        for (auto& k : app->m_KeyInput.m_abyReplayKey) k = 0;
    }
    // One stage frame: the draw step (on a cleared plane), then the move step.
    void Frame() {
        plane.SetFillColor(0);
        plane.Clear();
        DrawFrame();
        MoveFrame();
    }

    CPlayerBase* NewPlayer(int x, int y) {
        auto* p = Make<CPlayerBase>(0);
        p->SetPos(x, y);
        p->m_nState = eState_Start;
        app->SetPlayer(p);
        return p;
    }

    // Objects of a type that are still in play (not destroyed).
    int Count(int type) const {
        int n = 0;
        for (CManagedObject* m : CManagedObject::GetLiveSet()) {
            CGameObject* o = AsGameObject(m);
            if (o->m_nObjectType == type && o->m_bAlive && o->m_nState != eState_Destroy) ++n;
        }
        return n;
    }
    // In the order they were made.
    std::vector<CGameObject*> Objects(int type) const {
        std::vector<CGameObject*> out;
        for (CManagedObject* m : CManagedObject::GetLiveSet()) {
            CGameObject* o = AsGameObject(m);
            if (o->m_nObjectType == type && o->m_bAlive) out.push_back(o);
        }
        std::sort(out.begin(), out.end(), [](CGameObject* a, CGameObject* b) { return a->m_nID < b->m_nID; });
        return out;
    }

    // Sound and effect numbers asked for so far (no sound is loaded in these
    // tests, so every request leaves its number in the error log), then forgets them.
    std::vector<int> TakeRequests(const char* kind) {
        std::vector<int> out;
        std::vector<std::string> rest;
        const std::string prefix = std::string("CAudioManager::") + kind;
        for (const std::string& line : log) {
            int n = 0;
            const size_t open = line.find('(');
            if (line.rfind(prefix, 0) == 0 && open != std::string::npos &&
                std::sscanf(line.c_str() + open + 1, "%d", &n) == 1) {
                out.push_back(n);
            } else {
                rest.push_back(line);
            }
        }
        log = rest;
        return out;
    }
    std::vector<int> Sounds() { return TakeRequests("SoundPlay"); }
    std::vector<int> Effects() { return TakeRequests("SEPlay"); }

    // The one-pixel pose drawn at a point of the plane, or -1.
    int PoseOnPlane(int x, int y) const { return test::PoseAt(plane.GetPixelARGB(x, y) & 0xFFFFFF); }

    CFastPlane plane;
};
