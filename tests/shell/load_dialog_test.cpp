// A load that the interface starts: its progress dialog with Esc on the
// bar, and the box that shows a failed load (and only a failed one).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/handover.h"
#include "platform/system/string_resource.h"
#include "program/load_command.h"
#include "program/symbols.h"
#include "shell/load_program_file.h"
#include "shell/load_progress_dialog.h"
#include "shell/message_boxes.h"
#include "shell_test_main.h"
#include "target/memory_layer.h"

namespace {

std::string Fixture()
{
  const char* build = std::getenv("VELDRIN_BUILD_DIR");
  std::string dir = build ? build : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
  return dir + "/tests/load/program-strict.elf";
}

std::string Text(unsigned string)
{
  char text[256];
  LoadStringResource(string, text, sizeof text);
  return text;
}

// The program defines tolva_syscall, so its load leaves a status message:
// the load is still no failure to show.
TEST(LoadDialogTest, SuccessfulLoadShowsNoBoxAndClosesItsDialog)
{
  TestFrame();
  int boxes = LastBox.count;
  LoadProgramFile(Fixture().c_str(), false);
  EXPECT_EQ(LastBox.count, boxes) << LastBox.text;
  EXPECT_NE(SymbolCount(), 0u);
  EXPECT_EQ(LoadProgressDialog, nullptr);
  EXPECT_EQ(LoadProgressState, 0);
}

// In a child process of its own: what earlier tests left in the windows
// and the engine cannot add boxes of their own to the load's.
void FailedLoadShowsItsMessage()
{
  TestFrame();
  SettleEngine();
  int boxes = LastBox.count;
  LoadProgramFile("no-such-program", false);
  EXPECT_EQ(LastBox.count, boxes + 1);
  EXPECT_EQ(LastBox.title, Text(1018));
  EXPECT_EQ(LastBox.text, BoxTextStart(Text(36).c_str()));
  EXPECT_EQ(LoadProgressDialog, nullptr);
}

TEST(LoadDialogDeathTest, FailedLoadShowsItsMessageInALoadErrorBox)
{
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT({
    FailedLoadShowsItsMessage();
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }, ::testing::ExitedWithCode(0), "");
}

TEST(LoadDialogTest, EscOnTheBarCancelsTheTransfer)
{
  TestFrame();
  LoadProgressState = 1;
  ASSERT_EQ(StartLoadProgress("dir\\prog.elf"), 1);
  auto* dialog = static_cast<TLoadProgressDialog*>(LoadProgressDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "prog.elf");
  UpdateLoadProgress(40);
  SendKey(dialog->findChild<TProgressBar*>(), Qt::Key_A, "a", Qt::NoModifier);
  EXPECT_EQ(TransferCancelFlag, 0) << "other keys are swallowed";
  SendKey(dialog->findChild<TProgressBar*>(), Qt::Key_Escape, "\x1b", Qt::NoModifier);
  EXPECT_EQ(TransferCancelFlag, 1);
  EXPECT_EQ(UpdateLoadProgress(50), 1);
  EndLoadProgress(1);
  EXPECT_EQ(LoadProgressDialog, nullptr);
  EXPECT_EQ(LoadProgressState, 0);
  EXPECT_EQ(TransferCancelFlag, 0);
}

}  // namespace
