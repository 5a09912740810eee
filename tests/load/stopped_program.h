// A running engine with one of the values programs loaded and the
// simulated target stopped where a test wants it: an emulator breakpoint at
// the address, a run to it, and the register cache read back, as a stop
// leaves it. Commands are then typed as a user types them.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "load/load_fixture.h"
#include "program/modules.h"
#include "program/symbols.h"
#include "program/watch_list.h"
#include "target/emu_breakpoints.h"
#include "target/emulator_calls.h"
#include "target/registers.h"

// A command and what it prints after its line feed.
struct PrintCase {
    std::string command;
    std::string text;
};

class StoppedProgram : public LoadSession {
protected:
    static std::string Hex8(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", value);
        return text;
    }

    void ExpectPrints(const std::vector<PrintCase>& cases)
    {
        for (const PrintCase& c : cases)
            EXPECT_EQ(Print(c.command), c.text) << c.command;
    }

    static std::string Values(const std::string& variant)
    {
        return oracle::BuildDir() + "/tests/load/values-" + variant + ".elf";
    }

    void Load(const std::string& variant) { LoadFile(Values(variant)); }

    // The C expression program of two units.
    static std::string CExpressionProgram() { return oracle::BuildDir() + "/tests/load/cexpr.elf"; }

    void LoadFile(const std::string& path)
    {
        const std::string out = Run("L " + path);
        ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    }

    static uint32_t Address(const char* name)
    {
        uint32_t address = 0;
        EXPECT_TRUE(GetSymbolAddress(name, &address)) << name;
        return address;
    }

    // The line of a test program's source (values.c unless named) that
    // holds the text.
    static uint32_t SourceLine(const std::string& text, const std::string& file = "values.c")
    {
        return ProgramSourceLine(text, file);
    }

    static uint32_t LineAddress(const std::string& text, const std::string& file = "values.c")
    {
        return LineAddress(SourceLine(text, file), file);
    }

    static uint32_t LineAddress(uint32_t line, const std::string& file = "values.c")
    {
        uint32_t address = 0;
        EXPECT_GT(FindAddressOfLine(file.c_str(), line, &address), 0) << file << ":" << line;
        return address;
    }

    // Runs the target until it reaches address (the first time from here).
    static void RunTo(uint32_t address)
    {
        SetEmulatorBreakpointAt(address);
        ASSERT_EQ(EngineErrorWord, 0);
        ASSERT_EQ(WriteBackRegisters(), 0);
        ASSERT_EQ(ZxeBinding::Run(), ZXE_OK);
        WaitForStop();
        RemoveEmulatorBreakpointAt(address);
        ASSERT_EQ(GetTargetPc(), address);
    }

    // One instruction.
    static void Step()
    {
        ASSERT_EQ(WriteBackRegisters(), 0);
        const int result = ZxeBinding::Step();   // a branch takes its delay slot along
        ASSERT_TRUE(result == ZXE_OK || result == ZXE_STEP_DELAY_SLOT) << result;
        WaitForStop();
    }

    static void WaitForStop()
    {
        ZxeStatusRecord status{};
        for (int i = 0; i < 5000; ++i) {
            ZxeBinding::Info(&status);
            if (!(status.flags & ZXE_STATUS_RUNNING))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(status.flags & ZXE_STATUS_RUNNING) << "the target did not stop";
        ReloadRegisterCache(0);
    }

    // Sets the engine up on a board of the program's byte order.
    void SetUpBoard(bool little)
    {
        if (little)
            setenv("ZXE4W32_TARGET", "little", 1);
        StoppedProgram::SetUp();
        unsetenv("ZXE4W32_TARGET");
    }

    // K's text, without the name's highlight escapes.
    std::string BacktraceText()
    {
        std::string out;
        for (char c : Print("K"))
            if (c != '\xFF' && c != '\x03' && c != '\xFE')
                out += c;
        return out;
    }

    // The innermost frame's line of K.
    std::string InnermostFrame()
    {
        const std::string out = BacktraceText();
        return out.substr(out.rfind('\n') + 1);
    }

    // The frame lines of K.
    std::vector<std::string> Frames()
    {
        std::vector<std::string> lines(1);
        for (char c : BacktraceText()) {
            if (c == '\n')
                lines.emplace_back();
            else
                lines.back() += c;
        }
        return lines;
    }

    // The watch window's lines and the local window's, as they are filled now.
    static std::vector<std::string> WatchLinesNow()
    {
        std::vector<std::string> lines;
        const uint16_t n = FillWatchList();
        for (uint16_t i = 0; i < n; ++i)
            lines.emplace_back(WatchLines.lines[i]);
        return lines;
    }

    static std::vector<std::string> LocalLinesNow(uint16_t* top = nullptr, uint16_t* row = nullptr)
    {
        uint16_t t = 0, r = 0;
        std::vector<std::string> lines;
        const uint16_t n = FillLocalList(top ? top : &t, row ? row : &r);
        for (uint16_t i = 0; i < n; ++i)
            lines.emplace_back(LocalLines.lines[i]);
        return lines;
    }

    // The lines a command printed after its echo, without the prompt.
    std::string Print(const std::string& command)
    {
        std::string out = Run(command);
        const size_t first = out.find('\n');
        const size_t prompt = out.rfind('\n');
        if (first == std::string::npos || prompt <= first)
            return "";
        return out.substr(first + 1, prompt - first - 1);
    }
};
