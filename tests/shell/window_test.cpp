// The first window against the real engine task: the frame starts the
// engine, creates the command and code windows, and characters typed into
// the command window reach the engine and come back painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <cstdlib>
#include <string>

#include "engine/handover.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/frame.h"
#include "shell/message_boxes.h"
#include "shell_test_main.h"

namespace {

std::string ScreenRowText(int row) {
  std::string text;
  for (int column = 0; column < TextScreen.columns; ++column)
    text += static_cast<char>(TextScreen.cells[row * kScreenRowStride + column * 2]);
  while (!text.empty() && (text.back() == ' ' || text.back() == 0)) text.pop_back();
  return text;
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TestApplication();
    MessageBoxAnswerHook = [](const char*, const char*, unsigned) { return IDOK; };
    Client = new QMdiArea;
    Frame = new VD_Frame("VELDRIN-VR4120-TK", 100, Client, true);
    Frame->Create();
    PumpUntil([] { return WindowsCreatedFlag != 0; });
    PumpEvents();
  }

  static void PumpEvents() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  template <class Condition>
  static bool PumpUntil(Condition done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  static QMdiArea* Client;
  static VD_Frame* Frame;
};

QMdiArea* WindowTest::Client;
VD_Frame* WindowTest::Frame;

TEST_F(WindowTest, EngineReachesItsFirstKeyWaitAndTheWindowsExist) {
  EXPECT_EQ(MainFrameWindow, Frame);
  ASSERT_NE(CommandWindow, nullptr);
  ASSERT_NE(CurrentCodeWindow, nullptr);
  EXPECT_EQ(EngineWaitState, WaitStateKey);
}

void TypeText(QWidget* window, const char* text) {
  for (const char* p = text; *p; ++p) {
    int key = *p == '\r' ? Qt::Key_Return : QChar(*p).toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(*p)));
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(*p)));
    QApplication::sendEvent(window, &release);
  }
}

// The row of the command window's surface that shows a text-screen row.
int CommandWindowRow(int screenRow) { return screenRow - CodeSplitRow; }

// Whether the paint left anything but background in a cell.
bool CellHasInk(TMainWindow& window, int column, int windowRow) {
  QImage& surface = window.Surface();
  QColor background = ToQColor(window.Colour(0));
  for (int y = windowRow * window.CellHeight(); y < (windowRow + 1) * window.CellHeight(); ++y)
    for (int x = column * window.CellWidth(); x < (column + 1) * window.CellWidth(); ++x)
      if (QColor(surface.pixel(x, y)) != background) return true;
  return false;
}

// Every cell of a command-window row shows ink exactly where the engine's
// text screen holds a visible character.
void ExpectRowPaintedAsScreen(int row) {
  std::string text = ScreenRowText(row);
  for (int column = 0; column < 40; ++column) {
    bool visible = column < static_cast<int>(text.size()) &&
                   static_cast<unsigned char>(text[column]) > 0x20;
    EXPECT_EQ(CellHasInk(*CommandWindow, column, CommandWindowRow(row)), visible)
        << "row " << row << " column " << column << " of \"" << text << "\"";
  }
}

TEST_F(WindowTest, TypedCharactersAreEchoedByTheEngineAndPainted) {
  int row = EngineCaretPos.row, column = EngineCaretPos.column;
  ASSERT_GT(row, CodeSplitRow);
  TypeText(CommandWindow, "n 12");
  EXPECT_EQ(ScreenRowText(row).substr(column, 4), "n 12");
  EXPECT_EQ(EngineCaretPos.column, column + 4);
  EXPECT_EQ(EngineCaretPos.row, row);
  ExpectRowPaintedAsScreen(row);
  if (const char* png = std::getenv("VELDRIN_WINDOW_PNG")) Frame->grab().save(png);
}

}  // namespace
