// The virtual buttons over scripted keyboard and joystick input.
#include <gtest/gtest.h>

#include "CMyKeyInput.h"
#include "headless/HeadlessBackend.h"

// SetUp runs before each test body, so every CMyKeyInput is built with the headless backend
// already in place.
class Keys : public ::testing::Test {
protected:
    void SetUp() override { b = kit::InstallHeadlessBackend(); }
    kit::HeadlessBackend* b = nullptr;
};

// IsPress reports the held state at each poll; IsPush is true only in the poll that first finds
// the key down.
TEST_F(Keys, LevelAndEdgeTests) {
    CMyKeyInput k;
    b->SetKey(0x2C, true);  // Z
    k.Update();
    EXPECT_TRUE(k.IsPress(5));
    EXPECT_TRUE(k.IsPush(5));
    k.Update();
    EXPECT_TRUE(k.IsPress(5));
    EXPECT_FALSE(k.IsPush(5));
    b->SetKey(0x2C, false);
    k.Update();
    EXPECT_FALSE(k.IsPress(5));
}

// The push edge belongs to the key, not to the button: button 5 is already held through Enter, yet
// Z going down counts as a new push.
TEST_F(Keys, SecondBindingOfAHeldButtonStillPushes) {
    CMyKeyInput k;
    b->SetKey(0x1C, true);  // Enter held
    k.Update();
    k.Update();
    EXPECT_FALSE(k.IsPush(5));
    b->SetKey(0x2C, true);  // Z pressed while Enter is held
    k.Update();
    EXPECT_TRUE(k.IsPush(5));
}

// Two keys found down in the same poll push their two buttons independently.
TEST_F(Keys, EnterAndSpaceTogetherPushBothButtons) {
    CMyKeyInput k;
    k.Update();
    b->SetKey(0x1C, true);
    b->SetKey(0x39, true);
    k.Update();
    EXPECT_TRUE(k.IsPush(5));
    EXPECT_TRUE(k.IsPush(6));
}

TEST_F(Keys, SuspendHidesEverythingUntilTheNextPoll) {
    CMyKeyInput k;
    b->SetKey(0xC8, true);  // up arrow
    k.Update();
    k.Suspend();
    EXPECT_FALSE(k.IsPress(1));
    EXPECT_FALSE(k.IsPush(1));
    k.Update();
    EXPECT_TRUE(k.IsPress(1));
    EXPECT_FALSE(k.IsPush(1));  // held through the suspension: not a new press
}

TEST_F(Keys, BindingsTable) {
    struct Case {
        int dik;
        int button;
    } cases[] = {{0x01, 0}, {0x48, 1}, {0xC8, 1}, {0x50, 2}, {0xD0, 2}, {0x4B, 3}, {0xCB, 3}, {0x4D, 4},
                 {0xCD, 4}, {0x1C, 5}, {0x2C, 5}, {0x39, 6}, {0x2D, 6}, {0x9C, 6}, {0x2E, 7}, {0x2F, 8},
                 {0x3F, 9}, {0x21, 12}, {0x1E, 13}, {0x1F, 14}, {0x20, 15}};
    for (const Case& c : cases) {
        CMyKeyInput k;
        // Clearing the input and building a new object keep the last case's key from leaking in.
        // All 16 buttons are checked, so a key must press its own and no other.
        b->Input() = kit::InputState{};
        b->SetKey(c.dik, true);
        k.Update();
        for (int button = 0; button < 16; ++button) {
            EXPECT_EQ(k.IsPress(button), button == c.button) << std::hex << c.dik << " button " << std::dec << button;
        }
    }
}

TEST_F(Keys, JoystickDirectionsAndButtons) {
    CMyKeyInput k;
    b->Input().joyPresent = true;
    b->Input().joyX = -900;
    b->Input().joyButtons = 1u << 1;  // button 2
    k.Update();
    EXPECT_TRUE(k.IsPress(3));
    EXPECT_FALSE(k.IsPress(4));
    EXPECT_TRUE(k.IsPress(6));
    EXPECT_FALSE(k.IsPress(5));
    b->Input().joyButtons = 1u << 7;  // button 8 is polled but bound to nothing
    k.Update();
    // Starts at 5 because the stick is still pushed left, which keeps button 3 pressed.
    for (int button = 5; button < 16; ++button) EXPECT_FALSE(k.IsPress(button)) << button;
}

// No poll runs here. Both the level and the push come straight from the replay byte, even while
// suspended.
TEST_F(Keys, ReplayOverrideAnswersFromItsBytes) {
    CMyKeyInput k;
    k.m_bReplay = 1;
    k.m_abyReplayKey[7] = 1;
    k.Suspend();
    EXPECT_TRUE(k.IsPress(7));
    EXPECT_TRUE(k.IsPush(7));
    k.ClearReplayKeys();
    EXPECT_FALSE(k.IsPress(7));
}
