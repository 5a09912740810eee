// Clicks in the code window reach the engine on the row under the pointer:
// the real window's mouse handling and the real engine's click together,
// with dry stopped in Proc1 and its source shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>
#include <string>

#include "engine/breakpoints.h"
#include "engine/codepane.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/load_program_file.h"
#include "shell/mainwindow.h"
#include "shell_test_main.h"

namespace {

void Settle() {
  for (int i = 0; i < 10; ++i) RunTick();
}

void Press(QWidget* window, QEvent::Type type, QPoint point) {
  Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, point, window->mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(window, &event);
}

// The source line number the code window shows in a window row.
int LineNumberShownIn(int windowRow) { return std::atoi(ScreenRowText(windowRow + 1).c_str()); }

class CodeWindowClickTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TestFrame();
    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    TypeText(CommandWindow, "G Proc1\r");
    Settle();
  }
  void SetUp() override {
    TypeText(CommandWindow, "BC *\r");
    Settle();
    Code = CurrentCodeWindow;
    Code->BringToTop();
    PumpEvents();
    GuiTickCount += 20;  // long after the activation
    Code->SelectionState = kSelectNone;
    ASSERT_EQ(CodePane.paneMode, kPaneSource);
  }
  void TearDown() override {
    TypeText(CommandWindow, "BC *\r");
    CommandWindow->BringToTop();
    Settle();
  }
  void ClickCell(int column, int windowRow) {
    QPoint point(column * Code->CellWidth() + 1, windowRow * Code->CellHeight() + 1);
    Press(Code, QEvent::MouseButtonPress, point);
    Press(Code, QEvent::MouseButtonRelease, point);
    Settle();
  }
  // Scrolls the pane down one line at a time until its top row shows the text.
  bool ScrollTopRowTo(const char* text) {
    struct Access : TCODEWindow {
      static auto Handler() { return &Access::EvVScroll; }
    };
    for (int i = 0; i < 40; ++i) {
      if (ScreenRowText(1).find(text) != std::string::npos) return true;
      (Code->*Access::Handler())(SB_LINEDOWN, 0);
      Settle();
    }
    return false;
  }
  TCODEWindow* Code = nullptr;
};

// The line-number field toggles the breakpoint of the line shown in the
// clicked row, the top row included.
TEST_F(CodeWindowClickTest, LineNumberClickSetsTheBreakpointOfTheRowUnderThePointer) {
  ASSERT_TRUE(ScrollTopRowTo("NextRecord = PtrParIn->PtrComp"));
  for (int windowRow : {0, 2}) {
    SCOPED_TRACE(windowRow);
    const int line = LineNumberShownIn(windowRow);
    ASSERT_GT(line, 0) << ScreenRowText(windowRow + 1);
    ClickCell(1, windowRow);
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].line, line);
    ClickCell(1, windowRow);
    EXPECT_EQ(SoftwareBreakpointTable.count, 0);
  }
}

TEST_F(CodeWindowClickTest, TextClickPutsTheCursorOnTheRowUnderThePointer) {
  ClickCell(8, 2);
  EXPECT_EQ(CodeCursorModeFlag, 1u);
  EXPECT_EQ(CodePane.cursorRow, 3);
  EXPECT_EQ(CodePane.cursorColumn, 8);
}

}  // namespace
