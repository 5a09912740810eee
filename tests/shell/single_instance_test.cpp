/*
 * Checks that the single-instance lock refuses a second take of one name while a different name is
 * still granted.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "shell/mdiapp.h"

TEST(SingleInstanceTest, SecondHolderOfTheSameNameIsRefused)
{
    std::string name = "veldrin-lock-test-" + std::to_string(getpid());
    EXPECT_TRUE(TakeSingleInstanceLock(name.c_str()));
    EXPECT_FALSE(TakeSingleInstanceLock(name.c_str()));
    std::string other = name + "-other";
    EXPECT_TRUE(TakeSingleInstanceLock(other.c_str()));
}
