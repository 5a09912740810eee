// An engine error during the start: the box with the question whether to
// end. Each case runs in a child process, since the engine starts once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/handover.h"
#include "engine/options.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "shell/frame.h"
#include "shell/message_boxes.h"
#include "shell_test_main.h"

namespace {

// Starts with an option the engine refuses; returns 0 when the box asked
// as it should and the start went on (Cancel) or ended (OK) as chosen.
int StartWithBadOption(int answer)
{
    std::strcpy(EngineOptionText, " -%% ");
    NextBoxAnswer = answer;
    VD_Frame* frame = StartFrame();
    char question[256];
    LoadStringResource(kStringEndQuestion, question, sizeof question);
    const std::string& text = LastBox.text;
    if (LastBox.title != "VELDRIN ERROR" || text.size() < std::strlen(question) ||
        text.compare(text.size() - std::strlen(question), std::string::npos, question) != 0)
        return 1;
    if ((LastBox.style & 0x0F) != MB_OKCANCEL || !(LastBox.style & MB_DEFBUTTON2))
        return 2;
    PumpEvents();
    if (answer == IDCANCEL)
        return EngineWaitState == WaitStateKey && WindowsCreatedFlag && frame->isVisible() ? 0 : 3;
    return FatalExitFlags == 1 && ExitRequestedFlag == 1 && !WindowsCreatedFlag && !frame->isVisible() ? 0 : 4;
}

TEST(WindowStartDeathTest, CancelInTheStartErrorBoxGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(StartWithBadOption(IDCANCEL)), ::testing::ExitedWithCode(0), "");
}

TEST(WindowStartDeathTest, OkInTheStartErrorBoxEndsWithoutWindows)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(StartWithBadOption(IDOK)), ::testing::ExitedWithCode(0), "");
}

}   // namespace
