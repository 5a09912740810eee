// LP after the program file was rebuilt: the debug information is read
// again and the breakpoints go back to their functions and lines in the new
// program, those that are gone told as not set, and the watches stay, each
// with its type in the new program; LP of the same file keeps the debug
// information it has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/breakpoints.h"
#include "load/exec_fixture.h"
#include "platform/system/string_resource.h"
#include "program/watch_list.h"

namespace {

class ReloadRebuiltTest : public ExecSession {
protected:
    // The program file that the test loads and rebuilds, in its own folder.
    std::string Program() const { return (std::filesystem::current_path() / "tail.elf").string(); }

    void Install(const std::string& variant)
    {
        std::filesystem::copy_file(TailProgram(variant), Program(), std::filesystem::copy_options::overwrite_existing);
    }

    static std::string NotSetText(const std::string& locations)
    {
        char format[256];
        LoadStringResource(kMessageBreakpointsNotSet + 1, format, sizeof format);
        std::string text = format;
        return text.replace(text.find("%s"), 2, locations);
    }

    // The table's entries as the break window shows them: address and line.
    static std::vector<std::string> BreakRows()
    {
        std::vector<std::string> rows;
        for (uint32_t row = 1; row <= SoftwareBreakpointTable.count; ++row) {
            char text[256];
            FormatBreakListRow(row, text, sizeof text);
            rows.push_back(text);
        }
        return rows;
    }

    static std::vector<std::string> WatchRows()
    {
        std::vector<std::string> rows;
        const uint16_t n = FillWatchList();
        for (uint16_t i = 0; i < n; ++i)
            rows.emplace_back(WatchLines.lines[i]);
        return rows;
    }

    // Stops at the statement of f that stores y, in the program loaded.
    void StopInF()
    {
        const uint32_t line = ProgramSourceLine("g_calls = y;", "tail_work.c") + (rebuilt_ ? 2 : 0);
        uint32_t address = 0;
        ASSERT_EQ(FindAddressOfLine("tail_work.c", line, &address), static_cast<int32_t>(line));
        RunToStop("G ," + Hex(address));
        ASSERT_EQ(Pc(), address);
    }

    bool rebuilt_ = false;

    static std::string Row(unsigned n, uint32_t address, const std::string& line)
    {
        char text[64];
        std::snprintf(text, sizeof text, " %2u  E  %08X %-15s     1 :", n, address, line.c_str());
        return text;
    }
};

TEST_F(ReloadRebuiltTest, RebuiltProgramIsReadAgainWithItsBreakpoints)
{
    struct Case {
        const char* what;
        const char* installed;   // written over the program before LP, or nothing
        bool reread;
    } cases[] = {
        {"the same file", nullptr, false},
        {"rebuilt with two lines more above f", "rebuilt-O0", true},
    };
    for (const Case& c : cases) {
        Install("O0");
        Load(Program());
        const uint32_t oldF = Symbol("f"), oldFLine = LineStartingAt(oldF);
        const uint32_t line = ProgramSourceLine("g_calls = y;", "tail_work.c");
        Run("BP f");
        Run("BP .tail_work.c:" + std::to_string(line));
        Run("BP retired");
        Run("mark=_start+4");   // a symbol of the user's lives in the debug information
        const std::vector<std::string> before = BreakRows();
        if (c.installed)
            Install(c.installed);
        const std::string out = Run("LP " + Program());
        EXPECT_NE(out.find("Complete"), std::string::npos) << c.what << out;
        uint32_t mark = 0;
        EXPECT_EQ(GetSymbolAddress("mark", &mark), !c.reread) << c.what;
        if (!c.reread) {
            EXPECT_EQ(BreakRows(), before) << c.what;
            EXPECT_EQ(out.find(NotSetText("retired")), std::string::npos) << c.what << out;
            continue;
        }
        EXPECT_NE(Symbol("f"), oldF) << "the rebuilt f lies elsewhere";
        uint32_t lineAddress = 0;
        ASSERT_EQ(FindAddressOfLine("tail_work.c", line + 2, &lineAddress), static_cast<int32_t>(line + 2));
        EXPECT_EQ(BreakRows(),
                  (std::vector<std::string>{Row(1, Symbol("f"), "TAIL_WORK.C:" + std::to_string(oldFLine + 2)),
                                            Row(2, lineAddress, "TAIL_WORK.C:" + std::to_string(line + 2))}))
            << c.what;
        EXPECT_NE(out.find(NotSetText("retired")), std::string::npos) << c.what << out;
    }
}

TEST_F(ReloadRebuiltTest, WatchesStayWithTheirTypesInTheRebuiltProgram)
{
    Run("Y *");
    Install("O0");
    Load(Program());
    StopInF();
    for (const char* command : {"W ?g_calls", "W ?y", "W ?&g_calls"})
        Run(command);
    const std::vector<std::string> stopped = WatchRows();
    ASSERT_EQ(stopped.size(), 3u);
    EXPECT_EQ(stopped[1], " 2| (int )y = 9 (0x9)");

    Install("rebuilt-O0");
    rebuilt_ = true;
    EXPECT_NE(Run("LP " + Program()).find("Complete"), std::string::npos);
    ASSERT_EQ(WatchCount, 3) << "a reload keeps the watches";
    const std::vector<std::string> reloaded = WatchRows();
    ASSERT_EQ(reloaded.size(), 3u);
    EXPECT_EQ(reloaded[0].substr(0, 18), " 1| (int )g_calls ");
    EXPECT_EQ(reloaded[0].find("????"), std::string::npos) << reloaded[0];
    EXPECT_EQ(reloaded[1], " 2| (int )y = ????") << "a local out of scope at the entry has no value";
    char pointer[64];
    std::snprintf(pointer, sizeof pointer, " 3|+(int *)&g_calls = *%08X", Symbol("g_calls"));
    EXPECT_EQ(reloaded[2], pointer) << "the address is the rebuilt program's";

    StopInF();
    EXPECT_EQ(WatchRows()[1], " 2| (int )y = 9 (0x9)") << "the local takes its type once it is in scope";
    Run("Y *");
}

}   // namespace
