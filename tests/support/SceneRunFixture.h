// Shared set-up of the presentation-scene tests that run the whole program on
// the real data: a private folder with the data linked in, a sound probe, and
// after each test the objects a run left alive and the target list cleared.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CManagedObject.h"
#include "GameHarness.h"
#include "Platform.h"
#include "SceneProbe.h"
#include "TargetList.h"

class SceneRunTest : public ::testing::Test {
protected:
    // tag names the private folder.
    explicit SceneRunTest(std::string tag) : m_Tag(std::move(tag)) {}

    void SetUp() override {
        dir = std::make_unique<test::TempDir>(m_Tag);
        ASSERT_TRUE(test::LinkGameData()) << "the data build has not run";
        sounds = std::make_unique<test::SoundProbe>();
    }
    void TearDown() override {
        // A run that ends inside a stage leaves its objects alive.
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        TargetList::Clear();
        SetDebugObserver(nullptr);
        sounds.reset();
        dir.reset();
    }

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<test::SoundProbe> sounds;

private:
    std::string m_Tag;
};
