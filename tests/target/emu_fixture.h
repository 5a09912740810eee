// A fixture over the real simulator: each test opens a fresh emulator
// connection through the call layer and closes it afterwards. Error boxes are
// recorded instead of shown; library slots a test replaces are put back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "target/emulator_calls.h"

struct RecordedBox {
    std::string text;
    std::string title;
};

class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The boxes shown since the test started.
    static std::vector<RecordedBox>& Boxes();
};

// Counts the calls of the library's ReadMemory while leaving them to the
// real library.
extern int ReadMemoryCalls;
int CountingReadMemory(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t* count, void* buffer);
