// The sample program dry loaded into the simulator, for its tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "oracle/elf_image.h"
#include "oracle/simulator.h"

namespace oracle {

class DryProgram : public ::testing::Test {
protected:
    // Reads build/demo/dry and opens the emulator.
    void SetUp() override;

    uint32_t Symbol(const char* name);   // its address; fails the test when absent
    uint32_t Register(uint32_t gpr);

    // Runs to the emulator breakpoint at `address`, `times` times.
    void RunToBreakpoint(uint32_t address, int times);

    std::optional<ElfImage> image_;
    Simulator sim_;
};

}   // namespace oracle
