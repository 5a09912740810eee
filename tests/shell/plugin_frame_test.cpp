// The frame and the plug-in: the application loads it from the program
// directory at its start, its requests reach the engine through the first
// code window's timer, also those of a thread of its own, and the frame's
// destruction unloads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/breakpoints.h"
#include "hang_guard.h"
#include "plugin/test_plugin.h"
#include "program/symbols.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/vdwindow.h"
#include "shell_test_main.h"
#include "target/plugin_bridge.h"
#include "target/run_control.h"

namespace {

std::string PluginDirectory(const char* variant = "whole")
{
    return std::string(VELDRIN_TEST_PLUGIN_DIR) + "/" + variant + "/";
}

TestPluginLog Log;

void ProgramDirectoryHoldsThePlugin(const char* variant = "whole")
{
    std::strcpy(ProgramDirectory, PluginDirectory(variant).c_str());
}

template <class Entry> Entry PluginExport(const char* variant, const char* name)
{
    void* library = dlopen((PluginDirectory(variant) + kPluginFileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return nullptr;
    auto entry = reinterpret_cast<Entry>(dlsym(library, name));
    dlclose(library);   // the bridge keeps its own
    return entry;
}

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

// The plug-in's own thread, started by its NolInit, drives the debugger
// once the program is loaded, as a bridge to an editor does: every call
// is done, the runs stop where they should. Its NolExit waits for answers
// to calls the thread makes meanwhile and leaves the thread running: the
// frame still goes, and the thread's later calls are refused.
void DrivenFromThePluginsOwnThread()
{
    const HangGuard guard(std::chrono::seconds(120));
    VD_Frame& frame = TestFrame();
    const auto setSymbol = PluginExport<TestPluginScriptSymbolEntry>("threaded", "TestPluginScriptSymbol");
    const auto script = PluginExport<TestPluginScriptEntry>("threaded", "TestPluginScript");
    const auto call = PluginExport<TestPluginCallEntry>("threaded", "TestPluginCall");
    ASSERT_TRUE(setSymbol && script && call) << "loaded at the start";
    setSymbol("leaf");
    TestThreadScript done{};
    {
        GccToolchainScope gcc;
        ASSERT_TRUE(LoadProgramFile(LoadTestProgram("program-exec.elf").c_str(), false));
        EXPECT_TRUE(TickUntil(60000,
                              [&] {
                                  script(&done);
                                  return done.done != 0;
                              }))
            << done.steps << " calls made";
    }
    EXPECT_EQ(done.steps, TEST_SCRIPT_STEPS);
    for (int step = 0; step < done.steps; ++step)
        EXPECT_EQ(done.answers[step], RUVARU_DONE) << "call " << step;
    uint32_t leaf = 0;
    ASSERT_TRUE(GetSymbolAddress("leaf", &leaf));
    EXPECT_EQ(done.address, leaf);
    EXPECT_EQ(done.pcAtBreak, leaf) << "the run stopped at the breakpoint";
    EXPECT_STREQ(done.stopSymbol, "spin") << "the stop came in the endless loop";
    EXPECT_EQ(TargetRunIndicator, 0);
    EXPECT_EQ(EnabledBreakpointAt(leaf), 0);
    uint8_t bytes[4] = {};
    TestSlotCall read{};
    read.address = leaf;
    read.count = sizeof bytes;
    read.buffer = bytes;
    EXPECT_EQ(call(3, &read), RUVARU_DONE);
    EXPECT_EQ(std::memcmp(bytes, done.bytes, sizeof bytes), 0) << "the thread read what the interface reads";

    NextBoxAnswer = IDOK;
    frame.close();
    EXPECT_EQ(NolNtcStsChg(kPluginTargetStarted), -1) << "unloaded";
    QElapsedTimer waited;
    waited.start();
    for (script(&done); done.callsAfterExit < 20 && waited.elapsed() < 20000; script(&done))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(done.callsAfterExit, 20) << "the thread runs on";
    EXPECT_EQ(done.lastAnswer, RUVARU_NOT_SUPPORTED) << "refused once the unloading began";
}

// The child runs the test binary afresh: a frame that an earlier test
// started in this process loaded no plug-in.
void ExpectInAFreshChild(const char* variant, void (*body)())
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ProgramDirectoryHoldsThePlugin(variant);
            body();
            std::fflush(stdout);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(PluginFrameDeathTest, LoadedFromTheProgramDirectoryServedThroughTheTimerAndUnloaded)
{
    ExpectInAFreshChild("whole", LoadedServedAndUnloaded);
}

TEST(PluginFrameDeathTest, DrivenFromAThreadOfThePluginsOwn)
{
    ExpectInAFreshChild("threaded", DrivenFromThePluginsOwnThread);
}

}   // namespace
