// The shipped definition file of the simulated board, loaded with the
// engine running, and its registers read and written through the store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/handover.h"
#include "interpreter_fixture.h"
#include "io_test_files.h"
#include "iowindow/store/io_def_store.h"
#include "target/config_file.h"
#include "target/memory_layer.h"
#include "packed_field.h"

namespace {

using ::testing::HasSubstr;

class IoBoard : public EngineSession {
protected:
    void SetUp() override
    {
        EngineSession::SetUp();
        SetIoDefinitionDirectory(VELDRIN_BIN_DIR);
        lines_ = IoDefLoad();
    }

    // The register's entry, opened up to and read again as a selection does.
    const IoDefEntry& Register(const char* name)
    {
        for (uint16_t n = 1; n <= IoHighestEntry(); ++n) {
            const IoDefEntry* entry = IoDefEntryById(n);
            if (entry && StoredText(entry->name) == name) {
                uint16_t line = 0;
                IoDefRevealNode(n, &line);
                EXPECT_EQ(IoDefParseEntryBodyAt(n, 1), 0) << name;
                return *entry;
            }
        }
        ADD_FAILURE() << name << " is not in the file";
        static IoDefEntry none{};
        return none;
    }

    static uint32_t Read(const IoDefEntry& entry)
    {
        uint32_t value = 0xDEADBEEF;
        EXPECT_TRUE(IoRegisterRead(entry.address, entry.size, &value));
        return value;
    }

    uint16_t lines_ = 0;
};

TEST_F(IoBoard, LoadsTheShippedFileForTheBoardsChip)
{
    EXPECT_EQ(HardwareId, 54);
    EXPECT_STREQ(IoDefFileName(), "RVDVR4122.IO");
    EXPECT_EQ(lines_, 2) << RecordedError().code << " at line " << RecordedError().line;
    EXPECT_EQ(Packed(Register("ID").address), TargetConfig.basePio);
    EXPECT_EQ(Packed(Register("DATA3").kind) & (kIoKindNoAutoRead | kIoKindNoValue),
              kIoKindNoAutoRead | kIoKindNoValue);
    EXPECT_EQ(Packed(Register("DATA0").fieldCount), 5);
    EXPECT_EQ(Packed(Register("DATA2").size), 1);
    // The help of the chip code was chosen by the chip symbol.
    Register("ID");
    IoHelpSeek(IoDefBitFieldById(1)->helpOffset);
    char line[200];
    IoHelpNextLine(line, sizeof line);
    EXPECT_EQ(IoHelpNextLine(line, sizeof line), 1);
    EXPECT_THAT(std::string(line), HasSubstr("54"));
}

TEST_F(IoBoard, ReadsTheIdAndTheRunningCounter)
{
    EXPECT_EQ(Read(Register("ID")), 0x41200000u | HardwareId);
    const IoDefEntry& counter = Register("COUNTER");
    uint32_t before = Read(counter);
    const uint8_t breakWord[] = {0x00, 0x07, 0x00, 0x0D};
    WriteTargetBlock(breakWord, 0x80000100, 4);
    Run("G");
    EXPECT_GT(Read(counter), before);
}

TEST_F(IoBoard, WritesARegisterThatDShowsAndReadsBack)
{
    const IoDefEntry& data0 = Register("DATA0");
    IoRegisterWrite(data0.address, 0x12345678, data0.size);
    EXPECT_EQ(Read(data0), 0x12345678u);
    EXPECT_THAT(Run("D AB000010"), HasSubstr("12 34 56 78"));
    // A byte register reads its byte alone: DATA2's first byte in target order.
    const IoDefEntry& data2 = Register("DATA2");
    IoRegisterWrite(data2.address, 0xAB, 1);
    EXPECT_EQ(Read(data2), 0xABu);
}

TEST_F(IoBoard, AReadThatFailsKeepsTheCallersValue)
{
    uint32_t value = 77;
    // Nothing answers at physical 10000000: the emulator reports the fault.
    EXPECT_FALSE(IoRegisterRead(0xB0000000, 4, &value));
    EXPECT_EQ(EngineErrorWord, 0) << "the caller's error word is its own";
    PendingErrorCode = 0;
    EXPECT_FALSE(IoRegisterRead(TargetConfig.basePio, 3, &value));
    EXPECT_EQ(value, 77u);
    PendingErrorCode = 5;
    EXPECT_FALSE(IoRegisterRead(TargetConfig.basePio, 4, &value));
    PendingErrorCode = 0;
    EXPECT_EQ(value, 77u);
}

}   // namespace
