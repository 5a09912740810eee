// One open emulator of the simulated board for a test: loads an ELF image
// through the C API (program headers into memory, PC at the entry) and runs
// it to its next stop.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "oracle/elf_image.h"
#include "platform/zxe4w32/zxe4w32.h"

namespace oracle {

class Simulator {
public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    EmulatorHandle handle() const { return handle_; }
    ::testing::AssertionResult Opened() const;

    // Writes the file contents of every loadable segment at its virtual
    // address (memory beyond p_filesz is left as it is) and sets the PC.
    ::testing::AssertionResult Load(const ElfImage& image);

    // Runs until the target stops; *status gets ZxeGetBreakStatus. A target
    // that does not stop within a generous bound is broken into and fails.
    ::testing::AssertionResult RunToStop(uint32_t* status);

    ::testing::AssertionResult Read(uint32_t address, uint32_t size, std::vector<uint8_t>* bytes);
    uint32_t ReadWord(uint32_t address);   // big-endian; a failed read fails the test
    uint32_t Pc();

private:
    EmulatorHandle handle_ = 0;
    uint16_t openError_ = 0;
};

// Big-endian words from target-order bytes.
std::vector<uint32_t> WordsFromBytes(const std::vector<uint8_t>& bytes);

}   // namespace oracle
