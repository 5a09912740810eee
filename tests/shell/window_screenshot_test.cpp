// The frame as a user sees it, rendered offscreen at 1280 x 800 and kept in
// build/screenshots: frame.png, the code window above the command window,
// the command window with the banner, a Japanese line, the prompt and the
// caret; stepped.png, the sample loaded and stepped once with F10, its
// source in the code window with the PC's line marked. Each runs in a child
// process, as it resizes the frame or loads a program.
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiSubWindow>
#include <cstdlib>
#include <string>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell_test_main.h"

namespace {

// Whether any pixel of the cell in the picture differs from the colour.
bool CellDiffers(const QImage& image, const TMainWindow& window, int column, int row, COLORREF colour)
{
    QPoint origin = window.mapTo(window.window(), QPoint(column * window.CellWidth(), row * window.CellHeight()));
    for (int y = 0; y < window.CellHeight(); ++y)
        for (int x = 0; x < window.CellWidth(); ++x)
            if (QColor(image.pixel(origin + QPoint(x, y))) != ToQColor(colour))
                return true;
    return false;
}

// The screen row whose text starts with the given bytes, or -1.
int RowStartingWith(const std::string& start)
{
    for (int row = CodeSplitRow; row < TextScreen.rows; ++row)
        if (ScreenRowText(row).compare(0, start.size(), start) == 0)
            return row;
    return -1;
}

// 0 when the picture shows what it should, else the number of the check.
int RenderTheFrame()
{
    VD_Frame& frame = TestFrame();
    TypeText(CommandWindow, "printf '");
    SendKey(CommandWindow, Qt::Key_unknown, QString::fromUtf16(u"表示"), Qt::NoModifier);
    TypeText(CommandWindow, "'\r");
    frame.resize(1280, 800);
    PumpEvents();
    for (int tick = 0; tick < 4; ++tick)
        RunTick();   // the key legend too
    QImage image = SettledPicture(frame, "frame.png");
    if (image.size() != QSize(1280, 800))
        return 1;
    // Both windows are in the picture, the code window above the command
    // window, each with its own background.
    QRect code = CurrentCodeWindow->SubWindow()->geometry(), command = CommandWindow->SubWindow()->geometry();
    if (!code.isValid() || !command.isValid() || code.bottom() > command.top())
        return 2;
    // The code window shows the code at the PC, its row marked.
    if (!CellDiffers(image, *CurrentCodeWindow, 60, 0, CurrentCodeWindow->Colour(0)))
        return 3;
    // The banner, the Japanese text and the prompt are drawn in the text colour.
    int banner = RowStartingWith("VELDRIN"), japanese = RowStartingWith("\x95\x5C\x8E\xA6");
    int prompt = EngineCaretPos.row;
    if (banner < 0 || japanese < 0 || ScreenRowText(prompt) != ">")
        return 4;
    TMainWindow& window = *CommandWindow;
    int bannerRow = banner - CodeSplitRow, japaneseRow = japanese - CodeSplitRow;
    int promptRow = prompt - CodeSplitRow;
    if (!CellDiffers(image, window, 0, bannerRow, window.Colour(0)))
        return 5;
    if (!CellDiffers(image, window, 0, japaneseRow, window.Colour(0)) ||
        !CellDiffers(image, window, 2, japaneseRow, window.Colour(0)))
        return 6;
    if (!CellDiffers(image, window, 0, promptRow, window.Colour(0)))
        return 7;
    // The caret stands after the prompt, drawn as a solid cell.
    if (!window.CaretShown() || !CellDiffers(image, window, 1, promptRow, window.Colour(0)))
        return 8;
    if (CellDiffers(image, window, 3, promptRow, window.Colour(0)))
        return 9;
    return 0;
}

// The code pane's row that holds the PC mark, or -1.
int PcMarkRow()
{
    for (int row = 1; row + 1 < CodeSplitRow; ++row)
        if (TextScreen.cells[row * kScreenRowStride + 1] == kMarkPc)
            return row;
    return -1;
}

int RenderTheSteppedSample()
{
    VD_Frame& frame = TestFrame();
    ToolchainKind = 4;   // -XG, as make run loads it
    LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false);
    SendKey(CommandWindow, Qt::Key_F10, QString(), Qt::NoModifier);
    frame.resize(1280, 800);
    QImage image = SettledPicture(frame, "stepped.png");
    if (CurrentCodeWindow->windowTitle() != "DRY.C")
        return 1;
    // The first step ran to main: its first line, under the line that names
    // it, is marked, with its line number before the text.
    int row = PcMarkRow();
    if (row < 2)
        return 2;
    std::string text = ScreenRowText(row);
    if (text.size() < 6 || text[4] != '|' || ScreenRowText(row - 1).find("int main(void)") != 5)
        return 3;
    // The mark is painted over the whole row, past the text too.
    TMainWindow& code = *CurrentCodeWindow;
    if (!CellDiffers(image, code, 70, row - 1, code.Colour(0)))
        return 4;
    if (CellDiffers(image, code, 70, row, code.Colour(0)))
        return 5;   // the next row is not marked
    return 0;
}

TEST(WindowScreenshotDeathTest, FrameShowsTheWindowsThePromptAndTheCaret)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(RenderTheFrame()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowScreenshotDeathTest, SteppedSampleShowsItsSourceWithThePcLineMarked)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(RenderTheSteppedSample()), ::testing::ExitedWithCode(0), "");
}

}   // namespace
