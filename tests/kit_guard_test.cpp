// The single-instance guard across real processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CInstanceGuard.h"

TEST(InstanceGuard, NameReplacesSlashes) {
    EXPECT_EQ(CInstanceGuard::NameFromPath("/usr/games/tolvernquist"), "+usr+games+tolvernquist");
}

TEST(InstanceGuard, SecondProcessIsRefusedAndAsksTheFirstToRaise) {
    std::string name = "/tmp/guard-test-" + std::to_string(getpid()) + "/tolvernquist";
    CInstanceGuard first(name);
    ASSERT_TRUE(first.IsOnlyInstance());
    EXPECT_FALSE(CInstanceGuard::TakeRaiseRequest());
    pid_t child = fork();
    if (child == 0) {
        CInstanceGuard second(name);
        _exit(second.IsOnlyInstance() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(CInstanceGuard::TakeRaiseRequest());
    EXPECT_FALSE(CInstanceGuard::TakeRaiseRequest());

    // Another program file gets its own guard.
    pid_t other = fork();
    if (other == 0) {
        CInstanceGuard copy(name + "-copy");
        _exit(copy.IsOnlyInstance() ? 0 : 1);
    }
    waitpid(other, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(InstanceGuard, ReleasedWhenTheHolderEnds) {
    std::string name = "/tmp/guard-release-" + std::to_string(getpid());
    { CInstanceGuard held(name); ASSERT_TRUE(held.IsOnlyInstance()); }
    CInstanceGuard again(name);
    EXPECT_TRUE(again.IsOnlyInstance());
}
