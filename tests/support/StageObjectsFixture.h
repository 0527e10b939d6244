// Stage objects on their own: the objects fixture plus the stage's sprite
// sets, a draw plane, buttons held by the test and the sounds asked for.
// The effect list holds the fourteen effects with files that do not exist, so
// an effect request reaches the kit's list (and its event log, which tells a
// restarting request from a plain one) while nothing is heard.
#pragma once
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CAudioEventLog.h"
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
        std::string effects;
        for (int n = 0; n < kEffects; ++n) effects += "data/sound/se/missing" + std::to_string(n) + ".wav\n";
        app->m_AudioManager.GetSEList()->LoadListFromText(effects);
        CAudioEventLog::Clear();
        CAudioEventLog::SetObserver([this](const AudioEvent& e) {
            if (e.kind == AudioEvent::Request) requests.push_back(e.value2 ? Restarting(e.value) : e.value);
        });
        CAudioEventLog::Enable(true);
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
        CAudioEventLog::Enable(false);
        CAudioEventLog::SetObserver(nullptr);
        CAudioEventLog::Clear();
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
    // Whether the object passes reach a before b: they walk the live set in
    // address order, so an object made in a pass moves in it only above its maker.
    static bool VisitedBefore(const CGameObject* a, const CGameObject* b) {
        for (CManagedObject* m : CManagedObject::GetLiveSet()) {
            if (AsGameObject(m) == a) return true;
            if (AsGameObject(m) == b) return false;
        }
        return false;
    }
    // A player at (x, y) whose shield, made at its first raise, will lie below
    // it (moving after it in a pass) or above it. The pool hands a freed block
    // back first, so a shield made and freed on the wanted side of the player
    // leaves its place to the player's own.
    CPlayerBase* NewPlayerWithShieldAbove(int x, int y, bool above) {
        std::vector<CGameObject*> spares;
        CGameObject* spot = nullptr;
        CPlayerBase* p = nullptr;
        if (above) {
            p = NewPlayer(x, y);
            // The pool's fresh blocks only rise, so one of these lies above.
            while (!spot) {
                CGameObject* s = Make(1);
                if (VisitedBefore(p, s)) spot = s;
                else spares.push_back(s);
            }
        } else {
            spot = Make(1);
            for (;;) {
                auto* candidate = Make<CPlayerBase>(0);
                if (VisitedBefore(spot, candidate)) {
                    p = candidate;
                    break;
                }
                spares.push_back(candidate);
            }
            p->SetPos(x, y);
            p->m_nState = eState_Start;
            app->SetPlayer(p);
        }
        for (CGameObject* o : spares) o->Kill();
        CManagedObject::DeleteDead();
        spot->Kill();
        CManagedObject::DeleteDead();
        return p;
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

    // Sound numbers asked for so far (the sound list is empty, so every
    // request leaves its number in the error log), then forgets them.
    std::vector<int> Sounds() {
        std::vector<int> out;
        std::vector<std::string> rest;
        for (const std::string& line : log) {
            int n = 0;
            if (std::sscanf(line.c_str(), "CAudioManager::SoundPlayで、SoundNo(%d)", &n) == 1) out.push_back(n);
            else rest.push_back(line);
        }
        log = rest;
        return out;
    }
    // Effect requests so far in the order made, a restarting one (SEPlayRestart)
    // as Restarting(n), then forgets them.
    static constexpr int kEffects = 14;
    static constexpr int Restarting(int n) { return 100 + n; }
    std::vector<int> Effects() { return std::exchange(requests, {}); }

    // The one-pixel pose drawn at a point of the plane, or -1.
    int PoseOnPlane(int x, int y) const { return test::PoseAt(plane.GetPixelARGB(x, y) & 0xFFFFFF); }

    CFastPlane plane;
    std::vector<int> requests;
};
