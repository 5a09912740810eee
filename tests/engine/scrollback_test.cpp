// The scroll-back ring: recording, dropping old lines, seeking, drawing and
// paging the command area.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console_task_runner.h"
#include "textscreen_fixture.h"

namespace {

// The helpers write bytes straight into the ring with ScrollBackAppend, without touching the
// screen. They read back through DrawScrollBackLine, into text or into rows of the command area.
class ScrollBackTest : public TextScreenFixture {
protected:
    static void Append(const std::string& bytes)
    {
        // Each char is cast to uint8_t so bytes above 0x7F reach the ring unchanged.
        for (char c : bytes)
            ScrollBackAppend(static_cast<uint8_t>(c));
    }
    // Lines "L00" to "L<n-1>", each ended by LF, then the prompt.
    static void AppendLines(int n)
    {
        for (int i = 0; i < n; ++i) {
            char line[8];
            std::snprintf(line, sizeof line, "L%02d\n", i);
            Append(line);
        }
        Append(">");
    }
    static std::string LineAt(uint8_t* line)
    {
        char text[kScrollBackTextSize];
        DrawScrollBackLine(text, line);
        return text;
    }
    static std::string Rows()
    {
        std::string text;
        // Joins the command-area rows with '|'. The paging tests expect five rows here.
        for (uint16_t row = kCommandTop; row < kCommandBottom; ++row)
            text += Row(row) + "|";
        return text;
    }
};

// ---- Recording ----

TEST_F(ScrollBackTest, LineFeedsCountLinesCarriageReturnsDoNot)
{
    // Only LF counts a line; the CRs are stored but not counted. After the LF, lastLineEnd equals
    // end, the start of the still-empty next line.
    Append("a\r\rb");
    EXPECT_EQ(ScrollBackRing.totalLines, 0);
    Append("\n");
    EXPECT_EQ(ScrollBackRing.totalLines, 1);
    EXPECT_EQ(RingText(), "a\r\rb\n");
    EXPECT_EQ(ScrollBackRing.lastLineEnd, ScrollBackRing.end);
}

TEST_F(ScrollBackTest, FullRingDropsOldestWholeLines)
{
    // 2000 lines of 10 bytes each is 20000 bytes. The checks below require that eviction drops
    // whole 10-byte lines, leaving less than one line of room, and that totalLines matches the
    // lines still held.
    for (int i = 0; i < 2000; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "line %04d\n", i);
        Append(line);
    }
    std::string text = RingText();
    EXPECT_LT(text.size(), kScrollBackSize);
    EXPECT_GT(text.size(), kScrollBackSize - 11);
    EXPECT_EQ(text.substr(0, 5), "line ") << "the ring starts with a whole line";
    EXPECT_EQ(text.substr(text.size() - 10), "line 1999\n");
    EXPECT_EQ(ScrollBackRing.totalLines, text.size() / 10);
}

TEST_F(ScrollBackTest, RingWithoutLineFeedsStaysUsable)
{
    // One line longer than the ring has no LF to drop at. The ring still holds kScrollBackSize - 1
    // bytes, and start never meets end.
    Append(std::string(kScrollBackSize + 500, 'x'));
    EXPECT_NE(ScrollBackRing.start, ScrollBackRing.end);
    EXPECT_EQ(RingText().size(), kScrollBackSize - 1);
    Append("\n");
    EXPECT_EQ(ScrollBackRing.totalLines, 1);
}

TEST_F(ScrollBackTest, NothingIsRecordedPastTheWidthButLinesEnd)
{
    // With the cursor past the last column, no character is recorded, but the LF still ends a
    // line.
    TextScreen.cursorColumn = kScreenColumns;
    Append("abc\n");
    EXPECT_EQ(RingText(), "\n");
}

TEST_F(ScrollBackTest, BackspaceRemovesOnlyWhereTheScreenMovedBack)
{
    ConsoleTaskRunner task;
    task.Run([] {
        SetCursorCell(0, kCommandBottom - 1);
        CommandAreaPutChar('\b');   // column 0: the screen does not move
        CommandAreaPutChar('a');
        CommandAreaPutChar('b');
        // This backspace follows 'b', so the screen moves back and 'b' leaves both the ring and
        // the row.
        CommandAreaPutChar('\b');
    });
    EXPECT_EQ(RingText(), "a");
    EXPECT_EQ(Row(kCommandBottom - 1), "a");
}

TEST_F(ScrollBackTest, CommandAreaOutsideTheTaskIsDropped)
{
    // Outside the console task, the character is neither recorded nor drawn.
    CommandAreaPutChar('z');
    EXPECT_EQ(RingText(), "");
    SwitchRegion(kRegionCommand, kRegionCode);
    SetCursorCell(0, 3);
    CommandAreaPutChar('z');   // another region is written, not recorded
    EXPECT_EQ(Char(0, 3), 'z');
    EXPECT_EQ(RingText(), "");
}

TEST_F(ScrollBackTest, ScrollPositionIsRequestedWhenItChanges)
{
    ConsoleTaskRunner task;
    // Twelve line feeds give only one request with code 22, at a1 1 and a2 1000. A request is sent
    // only when the position changes.
    task.Run([] {
        for (int i = 0; i < 12; ++i)
            CommandAreaPutChar('\n');
    });
    int positions = 0;
    for (const TaskRequest& r : task.requests) {
        if (r.code != 22)
            continue;
        ++positions;
        EXPECT_EQ(r.a1, 1u);
        EXPECT_EQ(r.a2, 1000u);
    }
    EXPECT_EQ(positions, 1);
}

// ---- Seeking and drawing ----

TEST_F(ScrollBackTest, SeekStopsAtTheEnds)
{
    // Seeking counts lines from a given line start, and the empty line between "bb" and "ccc"
    // counts. Forward past the end stops at lastLineEnd, the start of the unfinished "dd".
    // Backward past the first line stops at start.
    Append("a\nbb\n\nccc\ndd");
    uint8_t* start = ScrollBackRing.start;
    EXPECT_EQ(LineAt(ScrollBackSeek(1, start)), "bb");
    EXPECT_EQ(LineAt(ScrollBackSeek(2, start)), "");
    EXPECT_EQ(LineAt(ScrollBackSeek(3, start)), "ccc");
    EXPECT_EQ(ScrollBackSeek(9, start), ScrollBackRing.lastLineEnd);
    EXPECT_EQ(LineAt(ScrollBackRing.lastLineEnd), "dd");
    EXPECT_EQ(LineAt(ScrollBackSeek(-1, ScrollBackRing.lastLineEnd)), "ccc");
    EXPECT_EQ(LineAt(ScrollBackSeek(-2, ScrollBackRing.lastLineEnd)), "");
    EXPECT_EQ(ScrollBackSeek(-9, ScrollBackRing.lastLineEnd), start);
}

TEST_F(ScrollBackTest, SeekAcrossTheRingsWrap)
{
    // The first line leaves 6 bytes of room, so the next lines wrap the ring and drop the x line.
    // Seeking back from lastLineEnd then crosses the wrap.
    Append(std::string(kScrollBackSize - 6, 'x') + "\n");
    Append("one\ntwo\nthree\n");
    ASSERT_LT(ScrollBackRing.end, ScrollBackRing.start) << "the ring has wrapped";
    uint8_t* last = ScrollBackRing.lastLineEnd;
    EXPECT_EQ(LineAt(ScrollBackSeek(-1, last)), "three");
    EXPECT_EQ(LineAt(ScrollBackSeek(-3, last)), "one");
    EXPECT_EQ(LineAt(ScrollBackSeek(1, ScrollBackSeek(-3, last))), "two");
}

TEST_F(ScrollBackTest, DrawLineIntoARow)
{
    Append("\xFF\x03hi\xFE!\nnext\n");
    SetCursorCell(4, kCommandBottom - 1);
    SetCursorCell(0, kCommandTop);
    ScreenPutString("old text here");
    SetCursorCell(4, kCommandBottom - 1);
    // DrawScrollBackLine draws one ring line into a row. It clears whatever the row held, returns
    // the next line, and restores the cursor and attribute it found. The escape bytes take no
    // cells but change the cell attributes checked below.
    uint8_t* next = DrawScrollBackLine(kCommandTop, ScrollBackRing.start);
    EXPECT_EQ(Row(kCommandTop), "hi!");
    EXPECT_EQ(Attr(0, kCommandTop), 0x60);
    EXPECT_EQ(Attr(2, kCommandTop), 7);
    EXPECT_EQ(TextScreen.attribute, kAttrNormal);
    EXPECT_EQ(TextScreen.cursorColumn, 4);
    EXPECT_EQ(TextScreen.cursorRow, kCommandBottom - 1);
    EXPECT_EQ(LineAt(next), "next");
}

// A target program ends its lines with CR LF; a progress text overwrites
// itself after a CR. Drawn again, both look as they did when printed.
TEST_F(ScrollBackTest, CarriageReturnInALineKeepsWhatWasWritten)
{
    Append("console\r\n 50 %\rDone\n");
    // "console\r\n" draws "console"; the CR before the LF clears nothing. " 50 %\rDone" restarts
    // at column 0: "Done" overwrites " 50 " and leaves the '%' at column 4, giving "Done%".
    uint8_t* next = DrawScrollBackLine(kCommandTop, ScrollBackRing.start);
    DrawScrollBackLine(kCommandTop + 1, next);
    EXPECT_EQ(Row(kCommandTop), "console");
    EXPECT_EQ(Row(kCommandTop + 1), "Done%");
}

TEST_F(ScrollBackTest, DrawLineIntoTextLeavesOutEscapesAndIsBounded)
{
    Append("\xFF\x03"
           "a\xFE"
           "b\n");
    EXPECT_EQ(LineAt(ScrollBackRing.start), "ab");
    InitTextScreen();
    Append(std::string(1500, 'y') + "\n");
    // A 1500-byte line is cut to kScrollBackTextSize - 1 characters plus the terminator.
    EXPECT_EQ(LineAt(ScrollBackRing.start), std::string(kScrollBackTextSize - 1, 'y'));
}

// ---- Paging ----

TEST_F(ScrollBackTest, PagingUpAndBackDown)
{
    AppendLines(20);
    // Twenty lines plus the prompt make 21 lines. The end view shows L16 to ">". Each page up
    // moves the top line by 4 (five rows minus one overlap): L12, L08, L04, L00, and then no
    // further.
    ScrollBackPageUp();
    EXPECT_EQ(Rows(), "L12|L13|L14|L15|L16|");
    EXPECT_EQ(ScrollBackRing.followsEnd, 0);
    for (int i = 0; i < 3; ++i)
        ScrollBackPageUp();
    EXPECT_EQ(Rows(), "L00|L01|L02|L03|L04|");
    ScrollBackPageUp();   // at the first line already
    EXPECT_EQ(Rows(), "L00|L01|L02|L03|L04|");

    // Paging down retraces the same steps. The step that reaches the end sets followsEnd and still
    // returns 0. Only a page down with nothing left below returns 1.
    EXPECT_EQ(ScrollBackPageDown(), 0);
    EXPECT_EQ(Rows(), "L04|L05|L06|L07|L08|");
    ScrollBackPageDown();
    ScrollBackPageDown();
    EXPECT_EQ(ScrollBackPageDown(), 0);
    EXPECT_EQ(ScrollBackRing.followsEnd, 1);
    EXPECT_EQ(Rows(), "L16|L17|L18|L19|>|");
    EXPECT_EQ(ScrollBackPageDown(), 1) << "nothing more to show";
}

TEST_F(ScrollBackTest, PagingMovesTheScrollBar)
{
    AppendLines(20);
    ConsoleTaskRunner task;
    task.Run([] { ScrollBackPageUp(); });
    ASSERT_EQ(task.Count(22), 1);
    // After one page up the top is L12, so the bottom is 17. The bar position is (17 - 5) * 1000 /
    // (20 - 5) = 12000 / 15 = 800.
    EXPECT_EQ(task.requests.back().a2, (17u - 5u) * 1000u / (20u - 5u));
}

TEST_F(ScrollBackTest, ShortHistoryRedrawsBottomAligned)
{
    AppendLines(2);
    ScrollBackRing.followsEnd = 1;
    // With only two lines and the prompt, the redraw is aligned to the bottom and leaves the two
    // top rows blank.
    ScrollBackRedraw();
    EXPECT_EQ(Rows(), "||L00|L01|>|");
}

TEST_F(ScrollBackTest, NewOutputReturnsTheViewToTheEnd)
{
    AppendLines(20);
    ScrollBackPageUp();
    ConsoleTaskRunner task;
    task.Run([] {
        SetCursorCell(1, kCommandBottom - 1);
        // New output while paged up sets followsEnd again and redraws the end. The 'x' lands at
        // column 1, after the prompt.
        CommandAreaPutChar('x');
    });
    EXPECT_EQ(ScrollBackRing.followsEnd, 1);
    EXPECT_EQ(Rows(), "L16|L17|L18|L19|>x|");
}

}   // namespace
