// A loaded program to run and step: the engine with the execution test
// program (or the sample), its symbols, the PC and registers, the code
// pane's rows, and keys of the line editor.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/codepane.h"
#include "engine/keyinput.h"
#include "load/load_fixture.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/registers.h"
#include "target/run_control.h"

class ExecSession : public LoadSession {
protected:
    static constexpr uint16_t kKeyF3 = 0x64;     // source and disassembly, at the PC
    static constexpr uint16_t kKeyHome = 0x3E;   // the code cursor mode
    static constexpr int kRegisterSp = 29, kRegisterV0 = 2, kRegisterA0 = 4, kRegisterRa = 31;

    // The code cursor mode is the engine's: it outlives a test.
    void TearDown() override
    {
        CodeCursor(false);
        if (searchesSources_) {
            // Files found through the path are not found without it.
            unsetenv("VDSRC");
            CloseSourceFiles();
            for (RecentSourceFile& slot : RecentSourceFiles)
                slot = {};
        }
        LoadSession::TearDown();
    }

    // The test programs' sources found through the search path, until the
    // test ends; before a load, which looks for them.
    void SearchTestProgramSources()
    {
        setenv("VDSRC", (std::string(VELDRIN_SOURCE_ROOT) + "/tests/load/programs").c_str(), 1);
        ForgetMissingSourceFiles();
        searchesSources_ = true;
    }

    // The code cursor mode on or off, by its key.
    void CodeCursor(bool on)
    {
        if ((CodeCursorModeFlag != 0) != on)
            ui_.SendKeyCode(kKeyHome);
        ASSERT_EQ(CodeCursorModeFlag != 0, on);
    }

    // The tail program of the variant (O0, O2, rebuilt-O0).
    static std::string TailProgram(const std::string& variant)
    {
        return oracle::BuildDir() + "/tests/load/tail-" + variant + ".elf";
    }

    void Load(const std::string& file)
    {
        std::string out = Run("L " + file);
        ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    }

    // Types the line and resumes the engine until the run it starts has
    // ended: a run's length is the board's, not a number of resumes. A
    // run that is still going after a minute fails the test.
    std::string RunToStop(const std::string& line)
    {
        std::string out = Run(line);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while ((RunState & kRunRunning) != 0 && std::chrono::steady_clock::now() < deadline) {
            const uint8_t* mark = ScrollBackRing.end;
            ui_.RunUntilKeyWait();
            out += TextSince(mark);
        }
        EXPECT_EQ(RunState & kRunRunning, 0u) << line << " still runs";
        return out;
    }

    // The program stopped by "G at", the code pane showing source.
    void StopInSource(const std::string& program, const std::string& at)
    {
        Load(program);
        Run("G " + at);
        if (CodeDisplayMode != kDisplaySource)
            SwitchDisplay();
        ASSERT_EQ(CodePane.paneMode, kPaneSource);
    }

    static uint32_t Symbol(const char* name)
    {
        uint32_t address = 0;
        EXPECT_TRUE(GetSymbolAddress(name, &address)) << name;
        return address;
    }
    static std::string Hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%X", value);
        return text;
    }
    static uint32_t Pc() { return RegisterCache.low[kRowPc]; }
    static uint32_t Reg(int n) { return RegisterCache.low[n]; }

    // The line that starts at the address, 0 when none does.
    static uint32_t LineStartingAt(uint32_t address)
    {
        uint32_t line = 0;
        return FindLineByAddress(address, &line) ? line : 0;
    }

    // Switches the code pane between source and disassembly, as F3 does.
    void SwitchDisplay() { ui_.SendKeyCode(kKeyF3); }
    void ToDisassembly()
    {
        if (CodeDisplayMode != kDisplayDisasm)
            SwitchDisplay();
        ASSERT_EQ(CodeDisplayMode, kDisplayDisasm);
    }

    // The source pane from line `first`, the code cursor on the first shown
    // `text`; its row, 0 when no row shows it.
    uint16_t CursorOnText(uint32_t first, const std::string& text)
    {
        CodeCursor(true);
        ShowSourceFileInPane(CodePaneFileName, first);
        for (uint16_t row = PaneTop(); row < PaneEnd(); ++row) {
            const std::size_t column = ui_.ScreenRow(row).find(text);
            if (column == std::string::npos)
                continue;
            CodePane.cursorRow = row;
            CodePane.cursorColumn = CodePane.textColumn = static_cast<uint16_t>(column);
            return row;
        }
        ADD_FAILURE() << text << " not in the pane";
        return 0;
    }

    bool searchesSources_ = false;

    static uint16_t PaneTop() { return ScreenRegions[kRegionCode].topRow; }
    static uint16_t PaneEnd() { return ScreenSplitRow; }
    static CellAttribute AttributeAt(uint16_t column, uint16_t row) { return GetCellAttribute(column, row); }
    // The pane's row that shows the PC's instruction or line (marked 0x60), 0
    // none. The source rows of a disassembly are in the highlight, which is
    // the same attribute, all along a line that was found.
    static uint16_t PcMarkedRow()
    {
        for (uint16_t row = PaneTop(); row < PaneEnd(); ++row) {
            if (CodePane.paneMode == kPaneDisasm && CodePane.rowKind[row] == kRowSourceLine)
                continue;
            if (AttributeAt(0, row) == kMarkPc && AttributeAt(40, row) == kMarkPc)
                return row;
        }
        return 0;
    }
};
