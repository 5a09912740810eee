// The code of a unit's last line runs up to the end of its sequence of
// rows: addresses past that line's first one have its line, as gdb 13's
// info line gives them on the same program, and the gap up to the next
// sequence has none. Seen through K, the stop report and the code pane.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "load/exec_fixture.h"

namespace {

struct LastLineCase {
    const char* variant;
    const char* function;
    uint32_t offset;
    const char* file;   // gdb's line there; null: none
    uint32_t line;
};

void PrintTo(const LastLineCase& c, std::ostream* os) { *os << c.variant << " " << c.function << "+" << c.offset; }

class LastLineTest : public ExecSession { };

TEST_F(LastLineTest, AddressesAfterTheLastLineStartHaveItsLine)
{
    const LastLineCase cases[] = {
        {"O0", "f", 0x3C, "TAIL_WORK.C", 13},         // the closing brace's first instruction
        {"O0", "f", 0x40, "TAIL_WORK.C", 13},         // and the next, the last line of its unit
        {"O0", "main", 0x1C, "TAIL_MAIN.C", 13},      // after the call, on main's one line
        {"O0", "main", 0x50, "TAIL_MAIN.C", 13},      // the unit's last instruction
        {"O2", "f", 0x18, "TAIL_WORK.C", 12},         // a delay slot after the last row
        {"O2", "log_str", 0x30, "TAIL_MAIN.C", 10},   // ahead of the sequence's end
        {"O2", "log_str", 0x34, nullptr, 0},          // between two sequences of the unit
        {"O2", "main", 0x2C, "TAIL_MAIN.C", 13},      // after the last row of main's sequence
    };
    std::string loaded;
    for (const LastLineCase& c : cases) {
        if (loaded != c.variant)
            Load(TailProgram(loaded = c.variant));
        uint32_t line = 0;
        const char* file = FindLineAtOrBefore(Symbol(c.function) + c.offset, &line);
        std::ostringstream where;
        PrintTo(c, &where);
        if (!c.file) {
            EXPECT_EQ(file, nullptr) << where.str() << " " << file;
            continue;
        }
        if (!file) {
            ADD_FAILURE() << where.str() << " has no line";
            continue;
        }
        EXPECT_EQ(std::string(file), c.file) << where.str();
        EXPECT_EQ(line, c.line) << where.str();
    }
}

// A stop in f's closing brace past its first instruction: K names the file
// and line of f and of main's one line, and the stop's code pane stays on
// the source with the PC on that line.
TEST_F(LastLineTest, StopInTheLastLineShowsItsSource)
{
    SearchTestProgramSources();
    StopInSource(TailProgram("O0"), "main");
    RunToStop("G f+40");
    EXPECT_EQ(Pc(), Symbol("f") + 0x40);
    const std::string frames = Run("K");
    EXPECT_NE(frames.find("TAIL_WORK.C :  13 : " + Hex(Symbol("f") + 0x40)), std::string::npos) << frames;
    EXPECT_NE(frames.find("TAIL_MAIN.C :  13 : " + Hex(Symbol("main") + 0x1C)), std::string::npos) << frames;
    EXPECT_EQ(CodePane.paneMode, kPaneSource);
    EXPECT_EQ(std::string(CodePaneFileName), "TAIL_WORK.C");
    const uint16_t row = PcMarkedRow();
    ASSERT_NE(row, 0);
    EXPECT_NE(ui_.ScreenRow(row).find('}'), std::string::npos) << ui_.ScreenRow(row);
}

}   // namespace
