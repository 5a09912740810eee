// The frame and the plug-in: the application loads it from the program
// directory at its start, its requests reach the engine through the first
// code window's timer, and the frame's destruction unloads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin/test_plugin.h"
#include "shell/frame.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/vdwindow.h"
#include "shell_test_main.h"
#include "target/plugin_bridge.h"

namespace {

std::string PluginDirectory() { return std::string(VELDRIN_TEST_PLUGIN_DIR) + "/whole/"; }

TestPluginLog Log;

void ProgramDirectoryHoldsThePlugin() { std::strcpy(ProgramDirectory, PluginDirectory().c_str()); }

void LoadedServedAndUnloaded()
{
    VD_Frame& frame = TestFrame();
    void* library = dlopen((PluginDirectory() + kPluginFileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "loaded at the start";
    reinterpret_cast<TestPluginObserveEntry>(dlsym(library, "TestPluginObserve"))(&Log);
    auto call = reinterpret_cast<TestPluginCallEntry>(dlsym(library, "TestPluginCall"));
    dlclose(library);
    EXPECT_EQ(Log.initCalls, 1);
    EXPECT_EQ(Log.instance, AppInstanceHandle);

    TestSlotCall c{};
    c.address = 0x80000100;
    EXPECT_EQ(call(12, &c), RUVARU_DONE);
    EXPECT_EQ(ActiveWindowKind, KindMemory) << "shown in the memory window";

    NextBoxAnswer = IDOK;
    frame.close();
    EXPECT_EQ(Log.exitCalls, 1);
    EXPECT_EQ(NolNtcStsChg(kPluginTargetStarted), -1) << "the stubs are back";
}

// The child runs the test binary afresh: a frame that an earlier test
// started in this process loaded no plug-in.
TEST(PluginFrameDeathTest, LoadedFromTheProgramDirectoryServedThroughTheTimerAndUnloaded)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ProgramDirectoryHoldsThePlugin();
            LoadedServedAndUnloaded();
            std::fflush(stdout);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}   // namespace
