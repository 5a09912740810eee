// Closing the frame: the question, and the engine quit and parked. Runs in
// a child process, since the engine cannot be started again afterwards.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/handover.h"
#include "shell/cmdwindow.h"
#include "shell/frame.h"
#include "shell/message_boxes.h"
#include "shell_test_main.h"
#include "target/run_control.h"

namespace {

// 0 when all went as expected, else the number of the step that did not.
int CloseTheFrame() {
  VD_Frame& frame = TestFrame();
  NextBoxAnswer = IDCANCEL;
  frame.close();
  if (!frame.isVisible() || ExecStateCode != 0 || LastBox.title != "Exit VELDRIN") return 1;
  NextBoxAnswer = IDOK;
  frame.close();
  if (frame.isVisible()) return 2;
  if (UiRequestCode != 100 || EngineWaitState != WaitStateParked) return 3;
  return 0;
}

// The EXIT command asks the frame to close through the engine's request.
int ExitFromTheCommandLine() {
  VD_Frame& frame = TestFrame();
  NextBoxAnswer = IDOK;
  TypeText(CommandWindow, "exit\r");
  PumpEvents();
  if (frame.isVisible() || LastBox.title != "Exit VELDRIN") return 1;
  if (UiRequestCode != 100 || EngineWaitState != WaitStateParked) return 2;
  return 0;
}

TEST(WindowCloseDeathTest, ExitCommandClosesTheFrame) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(std::_Exit(ExitFromTheCommandLine()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, CancelKeepsTheDebuggerOkQuitsAndParksTheEngine) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(std::_Exit(CloseTheFrame()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
