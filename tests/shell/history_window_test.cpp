// The trace history window over dry run with the trace on to a breakpoint:
// its rows are the frames' lines as the engine decodes them, line by line
// across frames of different heights, its pages, the jump to a frame, the
// view switch and the sampling text while the trace records.
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/handover.h"
#include "engine/options.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "shell/cmdwindow.h"
#include "shell/command_ids.h"
#include "shell/data_windows.h"
#include "shell/dialog_base.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/mainwindow.h"
#include "shell/menus.h"
#include "shell/sjis_text.h"
#include "shell_test_main.h"
#include "target/registers.h"
#include "target/run_control.h"
#include "target/trace_cache.h"
#include "target/trace_record_state.h"

namespace {

constexpr uint32_t kPcLine = 32;

uint32_t SymbolAddress(const char* name)
{
    uint32_t address = 0;
    EXPECT_TRUE(GetSymbolAddress(name, &address)) << name;
    return address;
}

// The lines of every frame from the first, and each frame's line count,
// decoded on a record of their own.
struct DecodedTrace {
    std::vector<std::string> lines;
    std::vector<uint16_t> counts;
    std::vector<uint32_t> firstLineOf;   // index into lines, by frame

    explicit DecodedTrace(int32_t frames)
    {
        static TraceHistoryRecord record;
        std::vector<uint16_t> table(kHistoryFrameEntries, kHistoryUndecoded);
        record = HistoryFrameState;
        record.lineCounts = table.data();
        record.viewFlags = TraceHistoryFlags;
        for (int32_t i = 0; i < frames; ++i) {
            record.decodeIndex = i;
            DecodeHistoryFrame(&record);
            firstLineOf.push_back(static_cast<uint32_t>(lines.size()));
            counts.push_back(record.lineCount);
            const char* p = record.text;
            for (uint16_t n = 0; n < record.lineCount; ++n, p += std::strlen(p) + 1)
                lines.emplace_back(p);
        }
    }
};

// The target running with the trace recording, while one lives.
struct RecordingRun {
    RecordingRun()
        : State(RunState)
        , Recording(TraceRecordState)
    {
        RunState = kRunRunning;
        TraceRecordState = 0;
    }
    ~RecordingRun()
    {
        RunState = State;
        TraceRecordState = Recording;
    }
    uint32_t State;
    uint16_t Recording;
};

class HistoryOfDry : public ::testing::Test {
protected:
    void SetUp() override
    {
        active_ = TestFrame().GetClientWindow()->activeSubWindow();
        startPc_ = RegisterCache.low[kPcLine];
        ToolchainKind = 4;
        ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
        TypeText(CommandWindow, "BP Proc1\r");
        TypeText(CommandWindow, "G\r");
        for (int i = 0; i < 50 && ((RunState & kRunRunning) || GetTargetPc() != SymbolAddress("Proc1")); ++i)
            RunTick();
        ASSERT_EQ(GetTargetPc(), SymbolAddress("Proc1"));
        TraceHistoryFlags = 2;
        TimeTagMode = 0;
        // Opened from its hidden start, as the View menu opens it.
        ActivateWindowKind(KindHistory);
        PumpEvents();
        ASSERT_FALSE(Window().IsIconic());
        Window().Update(2);
        ToTop();
    }

    // The frame's other tests find the history as the start leaves it.
    void TearDown() override
    {
        Window().Minimize();
        Window().Hide();
        TestFrame().GetClientWindow()->setActiveSubWindow(active_);
        TraceHistoryFlags = 2;
        TimeTagMode = 0;
        char line[32];
        std::snprintf(line, sizeof line, "BC *\r_PC=%08X\r", startPc_);
        TypeText(CommandWindow, line);
        for (int i = 0; i < 4; ++i)
            RunTick();
        HintTicks = 0;
    }

    static THistoryWindow& Window() { return *static_cast<THistoryWindow*>(DebugWindowTable[KindHistory]); }

    static void ToTop()
    {
        THistoryWindow& w = Window();
        w.TopSubLine = 0;
        w.SavedTopLine = w.TopLine = 0;
        w.CachedFrame = -1;
        w.CursorRow = w.SavedCursorRow = 1;
    }

    static std::string Row(uint16_t row)
    {
        THistoryWindow& w = Window();
        char text[kLineWorkSize];
        w.GetLine(row, w.TopLine + row, text, sizeof text);
        return text;
    }

    uint32_t startPc_ = 0;
    QMdiSubWindow* active_ = nullptr;
};

TEST_F(HistoryOfDry, RowsAreTheDecodedLinesOfTheFramesFromTheTop)
{
    THistoryWindow& w = Window();
    ASSERT_GT(w.Rows, 4);
    ASSERT_GT(HistoryFrameState.span, 100);
    EXPECT_EQ(w.TotalLines, static_cast<uint32_t>(HistoryFrameState.span) + 64);
    EXPECT_EQ(Row(0), "  Cycle Address  Stat  EXT  Data/Code Instruction");
    const DecodedTrace trace(64);
    for (uint16_t row = 1; row < w.Rows; ++row)
        EXPECT_EQ(Row(row), trace.lines.at(row - 1u)) << row;
    // Only the frames shown (and a page after them) were decoded.
    int decoded = 0;
    for (uint32_t i = 0; i < kHistoryFrameEntries; ++i)
        decoded += HistoryLineCounts[i] != kHistoryUndecoded;
    EXPECT_LT(decoded, 3 * w.Rows);
}

TEST_F(HistoryOfDry, ScrollingByLinesCrossesFramesOfDifferentHeightsBothWays)
{
    THistoryWindow& w = Window();
    const int steps = 3 * w.Rows;
    const DecodedTrace trace(steps + 2 * w.Rows);
    ASSERT_EQ(Row(1), trace.lines[0]);
    std::set<uint16_t> heights;
    for (int i = 1; i <= steps; ++i) {
        ASSERT_EQ(w.ScrollLineDown(), 1);
        ASSERT_EQ(Row(1), trace.lines.at(i)) << i;
        heights.insert(trace.counts.at(w.SavedTopLine));
        EXPECT_EQ(static_cast<uint32_t>(w.TopSubLine), i - trace.firstLineOf.at(w.SavedTopLine));
    }
    EXPECT_GT(heights.size(), 1u) << "frames of more than one height were crossed";
    for (int i = steps - 1; i >= 0; --i) {
        ASSERT_EQ(w.ScrollLineUp(), 1);
        ASSERT_EQ(Row(1), trace.lines.at(i)) << i;
    }
    EXPECT_EQ(w.ScrollLineUp(), 0) << "nothing above the first line";
}

TEST_F(HistoryOfDry, PagesEndOnTheLastPageWithTheCursorOnTheLastRow)
{
    THistoryWindow& w = Window();
    const int32_t span = HistoryFrameState.span;
    // A page down moves the top by a page of lines.
    const DecodedTrace head(4 * w.Rows);
    EXPECT_EQ(w.PageDown(), 1);
    EXPECT_EQ(Row(1), head.lines.at(w.Rows - 1u));
    EXPECT_EQ(w.PageUp(), 1);
    EXPECT_EQ(Row(1), head.lines.at(0));
    EXPECT_EQ(w.PageUp(), 0);
    // Near the end the page lands on the last page.
    w.Update(3);
    w.PageUp();
    w.PageUp();
    w.PageDown();
    w.PageDown();
    w.PageDown();
    EXPECT_EQ(w.CursorRow, w.Rows - 1);
    static TraceHistoryRecord last;
    last = HistoryFrameState;
    std::vector<uint16_t> table(kHistoryFrameEntries, kHistoryUndecoded);
    last.lineCounts = table.data();
    last.viewFlags = TraceHistoryFlags;
    last.decodeIndex = span;
    DecodeHistoryFrame(&last);
    const char* p = last.text;
    for (uint16_t n = 1; n < last.lineCount; ++n)
        p += std::strlen(p) + 1;
    EXPECT_EQ(Row(static_cast<uint16_t>(w.Rows - 1)), p) << "the last row is the last line of the trace";
}

// The jump box offers the frame on the cursor row; a number after the last
// frame shows the end of the trace, one before the first is refused.
TEST_F(HistoryOfDry, JumpShowsTheFrameOrTheEndOfTheTrace)
{
    THistoryWindow& w = Window();
    const int32_t first = static_cast<int32_t>(HistoryFrameState.firstFrame);
    QString offered;
    auto jump = [&offered](int32_t number) {
        DialogAnswer answer([number, &offered](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>("edit100");
            offered = edit->selectedText();
            edit->setText(QString::number(number));
            PressDialogButton(dialog, "ok");
        });
        Window().CmJump();
    };
    jump(first + 50);
    EXPECT_EQ(offered, QString::number(first)) << "the frame on the cursor row, selected";
    EXPECT_EQ(w.SavedTopLine, 50u);
    char numbered[16];
    std::snprintf(numbered, sizeof numbered, "%7d", first + 50);
    bool shown = false;
    for (uint16_t row = 1; row < 4; ++row)
        shown |= Row(row).rfind(numbered, 0) == 0;
    EXPECT_TRUE(shown);
    EngineMessageWord = 0;
    jump(first - 1);
    EXPECT_EQ(w.SavedTopLine, 50u) << "a frame before the first is refused";
    EXPECT_EQ(EngineMessageWord, kMessageBadAddress + 1);
    jump(static_cast<int32_t>(HistoryFrameState.lastFrame) + 5);
    const uint32_t end = w.SavedTopLine;
    EXPECT_GT(end, 50u);
    w.PageDown();
    EXPECT_EQ(w.SavedTopLine, end) << "the last page";
}

// A jump to a frame on the last page leaves the window as a whole repaint
// paints it: the last page, one cursor row, no rows of the page before.
TEST_F(HistoryOfDry, AJumpOntoTheLastPagePaintsTheLastPageWhole)
{
    THistoryWindow& w = Window();
    w.InvalidateAll();
    PumpEvents();
    DialogAnswer answer([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("edit100")->setText(QString::number(HistoryFrameState.lastFrame - 2));
        PressDialogButton(dialog, "ok");
    });
    w.CmJump();
    const QImage shown = w.Surface().copy();
    EXPECT_EQ(w.CursorRow, w.Rows - 1);
    w.InvalidateAll();
    PumpEvents();
    EXPECT_TRUE(w.Surface() == shown);
}

// A window that was refreshed with no history keeps no cursor on its
// header: the first history it shows has the cursor on its first row.
TEST_F(HistoryOfDry, TheFirstHistoryShownHasTheCursorOnItsFirstRow)
{
    THistoryWindow& w = Window();
    {
        const RecordingRun run;
        w.Update(1);
    }
    w.Update(2);
    EXPECT_EQ(w.CursorRow, 1);
    EXPECT_EQ(w.SavedCursorRow, 1);
}

TEST_F(HistoryOfDry, TheViewSwitchTurnsOnlyTheViewBit)
{
    THistoryWindow& w = Window();
    TraceHistoryFlags = 2 | 0x20;
    w.CmView();
    EXPECT_EQ(TraceHistoryFlags, 3 | 0x20);
    ToTop();
    char number[16];
    std::snprintf(number, sizeof number, "%7d  ", static_cast<int32_t>(HistoryFrameState.firstFrame));
    EXPECT_EQ(Row(1).rfind(number, 0), 0u) << Row(1);
    EXPECT_EQ(Row(0).rfind("  Cycle Cnt 00 01", 0), 0u) << Row(0);
    QMenu* menu = WindowPopupMenu(KindHistory);
    ASSERT_NE(menu, nullptr);
    w.UpdateMenuTexts(menu);   // as the menu opens, from the bar or as the popup
    for (QAction* action : menu->actions()) {
        if (action->data().toUInt() == kCmTraceFirst) {
            EXPECT_EQ(action->text(), QString::fromUtf8("逆ｱｾﾝﾌﾞﾙ表示(&A)\tF3"));
        }
    }
    w.CmView();
    EXPECT_EQ(TraceHistoryFlags, 2 | 0x20);
}

TEST_F(HistoryOfDry, WhileTheTraceRecordsOnlyTheSamplingTextShows)
{
    THistoryWindow& w = Window();
    const RecordingRun run;
    w.Update(1);
    EXPECT_EQ(w.TotalLines, 1u);
    EXPECT_EQ(SjisToQString(Row(0).c_str()), QString::fromUtf8("ヒストリトレースサンプル中です"));
    EXPECT_EQ(Row(1), "");
}

}   // namespace
