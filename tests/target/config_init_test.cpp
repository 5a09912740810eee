// InitTargetEnvironment on INIT: the configuration's PC and SP reach the
// register cache, and the Config register decides the byte order when it
// could be read.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "emu_board.h"
#include "emu_fixture.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "target/config_file.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

class ConfigInitTest : public EmulatorTest {
protected:
    void SetUp() override
    {
        EmulatorTest::SetUp();
        // The private directory holds a file with one RAM range and the PC and SP;
        // InitTargetEnvironment reads it from there.
        directory_ =
            std::make_unique<PrivateDirectory>("MAP 80000000,80FFFFFF\r\nINIT_PC 80000000\r\nINIT_SP 80FFFFF0\r\n");
    }
    void TearDown() override
    {
        directory_.reset();
        EmulatorTest::TearDown();
    }

private:
    std::unique_ptr<PrivateDirectory> directory_;
};

TEST_F(ConfigInitTest, InitPutsTheConfiguredPcAndSpIntoTheCache)
{
    // Mode 1 is the INIT command's reading.
    InitTargetEnvironment(1);
    EXPECT_EQ(EngineErrorWord, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(RegisterCache.low[kRowPc], 0x80000000u);
    // Register row 29 holds the stack pointer set by INIT_SP.
    EXPECT_EQ(RegisterCache.low[29], 0x80FFFFF0u);
    EXPECT_EQ(CodePane.rowValue[ScreenRegions[kRegionCode].topRow], 0x80000000u) << "the code pane shows the PC";
    ASSERT_NE(RegisterCache.cp0[16] & 0x8000, 0u) << "the simulated board is big-endian";
    EXPECT_EQ(TargetLittleEndian, 0u);
    EXPECT_EQ(MemoryMapWords, 2u);
}

int ClaimLittleEndianBoard(EmulatorHandle handle, EmuInfoRecord* info, EmuEnvRecord* env)
{
    int code = ZxeGetEnv(handle, info, env);
    // This id alone would make the board little-endian.
    info->hardwareId = 53;   // a little-endian id
    return code;
}

int RefuseRegisters(EmulatorHandle, uint32_t*) { return ZXE_ERR_PARAM; }

TEST_F(ConfigInitTest, ConfigRegisterDecidesTheByteOrderOnlyWhenItWasRead)
{
    ZxeLibrary.GetEnv = ClaimLittleEndianBoard;
    InitTargetEnvironment(1);
    EXPECT_EQ(TargetLittleEndian, 0u) << "the Config register overrides the hardware id";

    // With the register read refused, the Config register is not read afresh. The stale cp0[16]
    // below, which has bit 0x8000 set, must then be ignored in favour of the hardware id.
    ZxeLibrary.ReadAllReg64 = RefuseRegisters;
    RegisterCache.cp0[16] = 0x8000;   // what an earlier reading left
    InitTargetEnvironment(1);
    EXPECT_EQ(TargetLittleEndian, 1u) << "no fresh Config: the hardware id stands";
}

std::string DemoConfiguration()
{
    // VELDRIN_SOURCE_DIR chooses the source tree and falls back to a fixed path when unset.
    const char* source = std::getenv("VELDRIN_SOURCE_DIR");
    std::ifstream file(std::string(source ? source : "/work/main") + "/resources/demo/RVDVR4120T.CFG",
                       std::ios::binary);
    // A missing file gives an empty string, which the test's first assertion stops on.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(DemoBoardTest, DemoConfigurationStartsTheSimulatedBoard)
{
    std::string demo = DemoConfiguration();
    ASSERT_FALSE(demo.empty());
    SimulatedBoard board(demo);
    ASSERT_TRUE(board.Opened());
    FatalExitFlags = 0;
    EngineErrorWord = 0;
    // Start-up mode 0, as the engine uses it when it starts.
    InitTargetEnvironment(0);
    EXPECT_EQ(FatalExitFlags, 0);
    EXPECT_EQ(EngineErrorWord, 0);
    // Ten words are five ranges.
    EXPECT_EQ(MemoryMapWords, 10u) << "RAM and boot flash through kseg0 and kseg1, the I/O area";
    EXPECT_EQ(RegisterCache.low[kRowPc], 0x80000000u);
    EXPECT_EQ(RegisterCache.low[29], 0x80FFFFF0u);
    EXPECT_EQ(TargetConfig.basePio, 0xAB000000u);
    EXPECT_EQ(HardwareId, 54);
    EXPECT_EQ(TargetLittleEndian, 0u);
    WriteTargetWord(0x80001000, 0x01020304);
    // On the big-endian board the word's first byte is its most significant, 0x01.
    EXPECT_EQ(ReadTargetByte(0xA0001000), 0x01) << "kseg1 shows the same RAM";
    // An address outside the map reads as all ones and leaves MemoryMapError at 3.
    EXPECT_EQ(ReadTargetWord(0x90000000), 0xFFFFFFFFu);
    EXPECT_EQ(MemoryMapError, 3);
}

}   // namespace
