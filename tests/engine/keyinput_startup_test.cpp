// Key input at start-up in the running engine: init.mcr typed once the
// windows exist, a -KEY script played into the command line, and a -LOG
// file that cannot be made reported in the command area.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "ui_double.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

class StartupKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearHistoryRing();
        TypedInputState.initMacroChecked = 0;
    }
    void TearDown() override
    {
        ui_.Quit();
        WindowsCreatedFlag = 0;
        TypedInputState.initMacroChecked = 0;
    }
    UiDouble ui_;
    TestWorkFolder work_{"veldrin-startkeys"};
};

TEST_F(StartupKeysTest, InitMacroRunsOnceTheWindowsExist)
{
    std::ofstream("init.mcr") << "PRINTF 'init ran'\r\n";
    WindowsCreatedFlag = 1;
    ui_.Start();
    EXPECT_NE(UiDouble::CommandAreaText().find("init ran"), std::string::npos);
    EXPECT_TRUE(ui_.IsWaitingForKey());
}

TEST_F(StartupKeysTest, NoInitMacroWithoutTheFile)
{
    WindowsCreatedFlag = 1;
    ui_.Start();
    EXPECT_EQ(UiDouble::CommandAreaText().find("init.mcr"), std::string::npos);
}

TEST_F(StartupKeysTest, PlaybackScriptTypesItsLines)
{
    std::ofstream("script.key") << "PRINTF 'played'\r\n";
    WindowsCreatedFlag = 1;
    ui_.Start("-KEY script.key");
    for (int i = 0; i < 50 && KeystrokeScript.handle; ++i)
        ui_.RunUntilKeyWait();
    EXPECT_EQ(KeystrokeScript.handle, 0);
    EXPECT_NE(UiDouble::CommandAreaText().find("played"), std::string::npos);
}

TEST_F(StartupKeysTest, PlaybackWaitsForTheWindowsAndFollowsTheInitMacro)
{
    std::ofstream("init.mcr") << "PRINTF 'init ran'\r\n";
    std::ofstream("script.key") << "PRINTF 'played'\r\n";
    ui_.Start("-KEY script.key");
    // The start ends at the first key wait with the script still unplayed.
    EXPECT_TRUE(ui_.IsWaitingForKey());
    EXPECT_NE(KeystrokeScript.handle, 0);
    EXPECT_EQ(UiDouble::CommandAreaText().find("played"), std::string::npos);
    WindowsCreatedFlag = 1;
    for (int i = 0; i < 50 && KeystrokeScript.handle; ++i)
        ui_.RunUntilKeyWait();
    const std::string text = UiDouble::CommandAreaText();
    ASSERT_NE(text.find("played"), std::string::npos) << text;
    EXPECT_LT(text.find("init ran"), text.find("played"));
}

TEST_F(StartupKeysTest, RecordFileThatCannotBeMadeIsReported)
{
    ui_.Start("-LOG nodir/rec.log");
    EXPECT_EQ(KeystrokeRecordFile.handle, 0);
    EXPECT_NE(UiDouble::CommandAreaText().find("nodir/rec.log"), std::string::npos);
}

}   // namespace
