// Shared set-up of the tests that run the whole program into a stage: a
// private folder, the error log gathered, and after the run the objects a
// stage leaves alive and the target list cleared; and the start of a stage
// as a new game makes it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CErrorLog.h"
#include "CGameObject.h"
#include "CMyMenu.h"
#include "CSceneBase.h"
#include "GameHarness.h"
#include "TargetList.h"

namespace test {

// Frame 1 of a run: the play state a new game starts from (the title's
// reset), then the scene of stage `stage` (0 to 4) through the switcher.
inline void StartNewGame(int stage) {
    g_app->m_nStage = stage;
    g_app->m_nScore = 0;
    g_app->m_nAddScore = 0;
    g_app->m_nLife = 3;
    g_app->m_nShotPower = 0;
    g_app->m_nGauge = 50;
    g_app->m_nChara = 0;
    g_app->m_nStyle = 0;
    g_app->m_ScreenTransition.GetSceneSwitcher()->ChangeScene(2 + stage);
}

}  // namespace test

class StageRunTest : public ::testing::Test {
protected:
    // tag names the private folder.
    explicit StageRunTest(std::string tag) : m_Tag(std::move(tag)) {}

    void SetUp() override {
        dir = std::make_unique<test::TempDir>(m_Tag);
        CErrorLog::SetObserver([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        TargetList::Clear();
        CErrorLog::SetObserver(nullptr);
        dir.reset();
    }

    std::unique_ptr<test::TempDir> dir;
    std::vector<std::string> log;

private:
    std::string m_Tag;
};
