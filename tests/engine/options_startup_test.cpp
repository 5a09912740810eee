// Options at the engine's start: a malformed option shows the error box
// with the text from the failing word on, and the start goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/macro.h"
#include "engine/options.h"
#include "ui_double.h"
#include "temp_folder.h"

namespace {

// "不正なオプション指定 : " in Shift-JIS.
const std::string kIllegalOption =
    "\x95\x73\x90\xb3\x82\xc8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x8e\x77\x92\xe8 : ";

// Runs in a directory of its own, where the engine keeps its state files.
class OptionStartupTest : public ::testing::Test {
protected:
    TestWorkFolder work_{"veldrin-optstart"};
};

TEST_F(OptionStartupTest, MalformedOptionShowsTheBoxAndTheStartGoesOn)
{
    UiDouble ui;
    ProgramFileName[0] = 0;
    ProgramFileNameGiven = 0;
    ui.Start("-TAB4 -Y PROG.OUT");
    int optionBoxes = 0;
    for (const RecordedRequest& r : ui.Requests())
        optionBoxes += r.code == 11 && r.text == kIllegalOption + "-Y PROG.OUT";
    EXPECT_EQ(optionBoxes, 1);
    EXPECT_EQ(TabSize, 4);
    EXPECT_EQ(ProgramFileNameGiven, 0);
    EXPECT_TRUE(ui.IsWaitingForKey());
    ui.Quit();
    TabSize = 8;
}

int MemoryFullBoxes(const UiDouble& ui)
{
    int boxes = 0;
    for (const RecordedRequest& r : ui.Requests())
        boxes += r.code == 11 && r.text == "WINDOWS ERROR Memory full";
    return boxes;
}

struct MacroAreaCase {
    const char* options;
    unsigned capacity;   // of the macro table made at the start
    int memoryFullBoxes;
};

class MacroAreaStartupTest : public OptionStartupTest, public ::testing::WithParamInterface<MacroAreaCase> { };

// A macro area larger than a block can be is refused with one memory-full
// box, never wrapped to a small table with a text area of nearly 4 GB; the
// start goes on without macros.
TEST_P(MacroAreaStartupTest, TakesTheTableItCanHave)
{
    UiDouble ui;
    ui.Start(GetParam().options);
    EXPECT_EQ(MacroTable.capacity, GetParam().capacity);
    EXPECT_EQ(MemoryFullBoxes(ui), GetParam().memoryFullBoxes);
    EXPECT_TRUE(ui.IsWaitingForKey());
    ui.Quit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, MacroAreaStartupTest,
                         ::testing::Values(MacroAreaCase{"", 612, 0}, MacroAreaCase{"-B,100", 1700, 0},
                                           MacroAreaCase{"-B,16777216", 0, 1}, MacroAreaCase{"-B,4000000000", 0, 1}));

TEST_F(OptionStartupTest, VerPrintsTheBanner)
{
    UiDouble ui;
    ui.Start();
    std::strcpy(BannerFileVersion, "1.02");
    ui.TypeLine("VER");
    EXPECT_NE(UiDouble::CommandAreaText().find(std::string(BannerProductName) + "  Version 1.02"), std::string::npos);
    BannerFileVersion[0] = 0;
    ui.Quit();
}

}   // namespace
