// A running engine with one of the values programs loaded and the
// simulated target stopped where a test wants it: an emulator breakpoint at
// the address, a run to it, and the register cache read back, as a stop
// leaves it. Commands are then typed as a user types them.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "load/load_fixture.h"
#include "program/modules.h"
#include "program/symbols.h"
#include "target/emu_breakpoints.h"
#include "target/emulator_calls.h"
#include "target/registers.h"

class StoppedProgram : public LoadSession {
protected:
    static std::string Values(const std::string& variant)
    {
        return oracle::BuildDir() + "/tests/load/values-" + variant + ".elf";
    }

    void Load(const std::string& variant)
    {
        const std::string out = Run("L " + Values(variant));
        ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    }

    static uint32_t Address(const char* name)
    {
        uint32_t address = 0;
        EXPECT_TRUE(GetSymbolAddress(name, &address)) << name;
        return address;
    }

    static uint32_t LineAddress(uint32_t line)
    {
        uint32_t address = 0;
        EXPECT_GT(FindAddressOfLine("values.c", line, &address), 0) << line;
        return address;
    }

    // Runs the target until it reaches address (the first time from here).
    static void RunTo(uint32_t address)
    {
        SetEmulatorBreakpointAt(address);
        ASSERT_EQ(EngineErrorWord, 0);
        ASSERT_EQ(WriteBackRegisters(), 0);
        ASSERT_EQ(ZxeBinding::Run(), ZXE_OK);
        ZxeStatusRecord status{};
        for (int i = 0; i < 5000; ++i) {
            ZxeBinding::Info(&status);
            if (!(status.flags & ZXE_STATUS_RUNNING))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(status.flags & ZXE_STATUS_RUNNING) << "the target did not stop";
        RemoveEmulatorBreakpointAt(address);
        ReloadRegisterCache(0);
        ASSERT_EQ(GetTargetPc(), address);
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
