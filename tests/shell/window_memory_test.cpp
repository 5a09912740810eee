// The memory window over the stopped sample: its lines against the dump
// command's, the field cursor and its horizontal scroll, data entry, the
// address jump and the ends of the map's ranges. Each case runs in a child
// process, since the engine starts once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QImage>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "platform/system/string_resource.h"
#include "shell/cmdwindow.h"
#include "shell/data_windows.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/memory_window.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell_test_main.h"
#include "target/memory_layer.h"

namespace {

constexpr unsigned kStringRequestRefused = 729;

TMemoryWindow& Memory() { return *dynamic_cast<TMemoryWindow*>(DebugWindowTable[KindMemory]); }

void Type(const char* text)
{
    TypeText(CommandWindow, text);
    for (int i = 0; i < 6; ++i)
        RunTick();
}

// The sample loaded and stopped in Proc1.
void StopInProc1()
{
    TestFrame();
    ToolchainKind = 4;
    LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false);
    Type("BP Proc1\r");
    Type("G\r");
}

uint32_t AddressOf(const char* expression)
{
    EXPECT_EQ(RunEngineAction(expression, ActionParseAddress), 0) << expression;
    return static_cast<uint32_t>(UiRequestArgs.a1);
}

std::string WindowLine(uint32_t line)
{
    char text[kLineWorkSize];
    Memory().GetLine(1, line, text, sizeof text);
    return text;
}

// The last command-area row that starts with the text.
std::string DumpRow(const std::string& start)
{
    for (int row = TextScreen.rows - 1; row >= 0; --row)
        if (ScreenRowText(row).compare(0, start.size(), start) == 0)
            return ScreenRowText(row);
    return "";
}

#define CHILD_TEST(name, body)                                                                                         \
    TEST(MemoryWindowDeathTest, name) { ExpectPassesInAChild(StopInProc1, body); }

void LinesMatchTheDump()
{
    uint32_t address = AddressOf("Version");
    ASSERT_EQ(Memory().SetRegion(address, 0), 1);
    struct Case {
        char key;           // the window's key
        const char* dump;   // the dump command
    };
    const Case cases[] = {{'B', "DB"}, {'W', "DW"}, {'D', "DD"}, {'1', "DD"}, {'W', "DW"},
                          {'B', "DB"}, {'S', "DS"}, {'L', "DL"}, {'C', "DA"}};
    for (const Case& c : cases) {
        char key[2] = {c.key, 0};
        TypeText(&Memory(), key);
        char command[64];
        const char* radix = Memory().Format.radix == kRadixDecimal ? "/D" : "/H";
        std::snprintf(command, sizeof command, "%s %X,%s\r", c.dump, address, radix);
        Type(command);
        std::string line = WindowLine(Memory().TopLine);
        std::string dump = DumpRow(line.substr(0, 8));
        // The dump has one blank less after the address, the raw bytes before
        // a float and the characters after the integers.
        std::string items = line.substr(11), dumped = dump.size() > 10 ? dump.substr(10) : "";
        if (std::strchr("SL", c.dump[1]))
            EXPECT_EQ(dumped.substr(dumped.size() - std::min(dumped.size(), items.size())), items) << c.key;
        else
            EXPECT_EQ(dumped.substr(0, items.find_last_not_of(' ') + 1),
                      items.substr(0, items.find_last_not_of(' ') + 1))
                << c.key;
    }
}
CHILD_TEST(LinesMatchTheDumpForEachUnitAndRadix, LinesMatchTheDump)

std::string Hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// With 16 byte fields in a 40-column window 9 fields fit; moving past the
// last visible one scrolls by a third of them, and the line follows with
// the offset marker, past the middle blank too.
void FieldsScrollSideways()
{
    TMemoryWindow& window = Memory();
    ASSERT_EQ(window.SetRegion(AddressOf("Version"), 0), 1);
    window.Columns = 40;
    window.KeepFieldVisible(1);
    EXPECT_EQ(window.VisibleFields, 9);
    std::string whole = WindowLine(window.TopLine);
    struct Case {
        uint16_t field, firstField, column;
        int from;   // where the shifted line's items start in the whole line
    };
    const Case cases[] = {{8, 0, 36, 11}, {9, 3, 30, 20}, {12, 6, 30, 29}, {15, 9, 29, 39}, {2, 0, 17, 11}};
    for (const Case& c : cases) {
        window.FieldIndex = c.field;
        window.KeepFieldVisible(0);
        EXPECT_EQ(window.FirstField, c.firstField) << c.field;
        EXPECT_EQ(window.FieldColumn(), c.column) << c.field;
        std::string shifted = WindowLine(window.TopLine);
        EXPECT_EQ(shifted.substr(11), whole.substr(static_cast<std::size_t>(c.from))) << c.field;
        EXPECT_EQ(shifted[8], c.firstField ? '+' : ' ') << c.field;
    }
}
CHILD_TEST(FieldCursorScrollsTheFieldsSideways, FieldsScrollSideways)

// Data entered at a field is written to the target and the line shows it,
// with no refusal in the status bar; a text the engine refuses writes
// nothing.
void EnteredDataReachesTheTarget()
{
    TMemoryWindow& window = Memory();
    uint32_t address = AddressOf("IntGlob");
    ASSERT_EQ(window.SetRegion(address, 0), 1);
    TypeText(&window, "d");
    std::string addressText, value;
    window.CurrentFieldInfo(addressText, value);
    EXPECT_EQ(addressText, Hex8(address));
    std::string data = "1234ABCD";
    EXPECT_EQ(window.EnterData(address, addressText, data), 0);
    EXPECT_EQ(WindowLine(window.TopLine).substr(11, 8), "1234ABCD");
    for (int i = 0; i < 3; ++i)
        RunTick();
    char refusal[64];
    ASSERT_NE(LoadStringResource(kStringRequestRefused, refusal, sizeof refusal), 0);
    EXPECT_NE(MainStatusBar->MessageText(), SjisToQString(refusal));
    // A text the engine refuses writes nothing.
    std::string bad = "xyz";
    EXPECT_EQ(window.EnterData(address, addressText, bad), 1);
    EXPECT_EQ(WindowLine(window.TopLine).substr(11, 8), "1234ABCD");
}
CHILD_TEST(EnteredDataChangesTheTargetAndTheLine, EnteredDataReachesTheTarget)

// E typed in the command window changes what the window shows at once, in
// RAM and in the flash area (whose bytes wait in the write-back buffer):
// the window shows what a repaint of it shows.
void EnterCommandRefreshesTheWindow()
{
    TMemoryWindow& window = Memory();
    struct Case {
        uint32_t region;
        const char* command;
    };
    const Case cases[] = {{0x80003000, "EB 80003019,43\r"}, {0xBFC00000, "EB BFC00000,12,34,56,78\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(window.SetRegion(c.region, 0), 1);
        PumpEvents();
        const QImage before = window.Surface().copy();
        Type(c.command);
        const QImage shown = window.Surface().copy();
        EXPECT_NE(shown, before);
        window.InvalidateAll();
        PumpEvents();
        EXPECT_EQ(shown, window.Surface());
    }
}
CHILD_TEST(EnterCommandRefreshesTheWindow, EnterCommandRefreshesTheWindow)

// The address dialog's path: a symbol parsed by the engine, then the range
// shown with that address at the start of the cursor's line.
void JumpsToASymbol()
{
    TMemoryWindow& window = Memory();
    ASSERT_EQ(RunEngineAction("Proc1,8", ActionParseAddress), 0);
    uint32_t address = static_cast<uint32_t>(UiRequestArgs.a1);
    ASSERT_EQ(window.SetRegion(address, static_cast<uint32_t>(UiRequestArgs.a2)), 1);
    EXPECT_EQ(window.Format.itemsPerLine, 8u);
    EXPECT_EQ(WindowLine(window.TopLine + window.CursorRow).substr(0, 8), Hex8(address));
    // Too many items per line are refused and change nothing.
    EXPECT_EQ(window.SetRegion(address + 0x40, 33), 0);
    EXPECT_EQ(window.Format.itemsPerLine, 8u);
}
CHILD_TEST(AddressJumpShowsASymbol, JumpsToASymbol)

// Ranges whose start or end is not a multiple of the line: the requested
// address still starts a line, the lines end with the range, and an
// address outside the map keeps the range shown.
void RangesOutOfAlignment()
{
    TMemoryWindow& window = Memory();
    ResetMemoryMap();
    MemoryMapWords = 0;
    AddMemoryMapRange(0x80000003, 0x80000FF9);
    AddMemoryMapRange(0xFFFF0000, 0xFFFFFFFF);
    ASSERT_EQ(window.SetRegion(0x80000013, 0), 1);
    EXPECT_EQ(window.Format.start, 0x80000003u);
    EXPECT_EQ(window.TotalLines, 256u);
    EXPECT_EQ(WindowLine(window.TopLine + window.CursorRow).substr(0, 8), "80000013");
    EXPECT_EQ(WindowLine(255).substr(0, 8), "80000FF3");
    EXPECT_EQ(window.SetRegion(0x90000000, 0), 0);
    EXPECT_EQ(window.Format.start, 0x80000003u);

    // The last range of the map: its last line is the top of the address
    // space, with the cursor on it.
    ASSERT_EQ(window.SetRegion(0xFFFFFFF0, 0), 1);
    EXPECT_EQ(window.TotalLines, 0x1000u);
    EXPECT_EQ(window.TopLine + window.CursorRow, 0xFFFu);
    EXPECT_EQ(WindowLine(0xFFF).substr(0, 8), "FFFFFFF0");

    // One character a line over the whole address space: more lines than a
    // 32-bit count holds.
    ResetMemoryMap();
    TypeText(&window, "c");
    ASSERT_EQ(window.SetRegion(0x10, 1), 1);
    EXPECT_EQ(window.TotalLines, 0xFFFFFFFFu);
    EXPECT_EQ(WindowLine(window.TopLine + window.CursorRow).substr(0, 8), "00000010");
}
CHILD_TEST(RangeEndsOutOfAlignmentAndTheLastRange, RangesOutOfAlignment)

}   // namespace
