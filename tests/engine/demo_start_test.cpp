// The debugger's start on the simulated board, as `make run` has it: the
// banner names the emulator's unit type, and R shows the configured PC and SP.
#include <gtest/gtest.h>

#include "engine/ui_double.h"

namespace {

TEST(DemoStartTest, BannerNamesTheUnitAndRShowsTheConfiguredPcAndSp)
{
    UiDouble ui;
    ui.Start();
    ASSERT_TRUE(ui.IsWaitingForKey());
    EXPECT_NE(UiDouble::CommandAreaText().find("ZXE-2000-TK"), std::string::npos) << UiDouble::CommandAreaText();

    ui.TypeLine("R");
    std::string screen = UiDouble::CommandAreaText();
    EXPECT_NE(screen.find("PC:80000000"), std::string::npos) << screen;
    EXPECT_NE(screen.find("00000000 80FFFFF0 00000000 00000000"), std::string::npos) << screen;
    ui.Quit();
}

}   // namespace
