// Shared set-up of the stage-object tests: an application object, and a
// clean live-object set, id map and target list around every test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "GameHarness.h"
#include "headless/HeadlessBackend.h"
#include "CErrorLog.h"
#include "CGameObject.h"
#include "CMoverBase.h"
#include "CMyObjectFactory.h"
#include "TargetList.h"

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CErrorLog::SetObserver([this](const std::string& line) { log.push_back(line); });
        if (!kit::HasBackend()) kit::InstallHeadlessBackend();
        dir = std::make_unique<test::TempDir>("objects");  // the app reads and writes its save file here
        app = std::make_unique<CAppMain>();
        factory = std::make_unique<CMyObjectFactory>(app.get());
        app->m_lpObjectFactory = factory.get();
        // Enemies play sounds when hit and when they die; the main loop would set this.
        app->m_AudioManager.SetApp(app.get());
        TargetList::Clear();
    }
    void TearDown() override {
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        TargetList::Clear();
        app->m_lpPlayer = nullptr;
        app->m_lpObjectFactory = nullptr;
        app.reset();
        dir.reset();
        CErrorLog::SetObserver(nullptr);
    }

    template <class T = CGameObject>
    T* Make(int type) {
        return static_cast<T*>(factory->CreateObject(type));
    }

    // A bullet (type 2) with a one-step program, placed and started.
    CMoverBase* Mover(int x, int y, int kind, int speed, int angle, int duration = 0, int side = 0) {
        auto* m = Make<CMoverBase>(2);
        m->SetSide(side);
        m->SetPos(x, y);
        m->AddMoveStep(NewMoveStep(0, kind, 1, speed, 0, angle, 0, 0, 255, duration, 0, 0));
        m->m_nState = eState_Start;
        return m;
    }

    // The move step of one stage frame.
    static void MoveFrame() {
        CGameObject::WakeNewObjects();
        CGameObject::UpdateObjectStates();
        CGameObject::MoveObjects();
        CManagedObject::DeleteDead();
    }
    // The draw step of one stage frame.
    static void DrawFrame() {
        CManagedObject::CallAllAlive();
        for (int layer = 0; layer <= 6; ++layer) CGameObject::DrawObjects(layer);
    }

    std::vector<std::string> log;
    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<CAppMain> app;
    std::unique_ptr<CMyObjectFactory> factory;
};
