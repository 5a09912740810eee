// InitTargetEnvironment on INIT: the configuration's PC and SP reach the
// register cache, and the Config register decides the byte order when it
// could be read.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "emu_fixture.h"
#include "engine/codepane.h"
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
        char pattern[] = "/tmp/veldrin-init-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        FILE* f = std::fopen("RVDVR4120T.CFG", "wb");
        std::fputs("MAP 80000000,80FFFFFF\r\nINIT_PC 80000000\r\nINIT_SP 80FFFFF0\r\n", f);
        std::fclose(f);
    }
    void TearDown() override
    {
        std::remove("RVDVR4120T.CFG");
        EXPECT_EQ(chdir(home_), 0);
        rmdir(dir_.c_str());
        EmulatorTest::TearDown();
    }

private:
    std::string dir_;
    char home_[1024];
};

TEST_F(ConfigInitTest, InitPutsTheConfiguredPcAndSpIntoTheCache)
{
    InitTargetEnvironment(1);
    EXPECT_EQ(EngineErrorWord, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(RegisterCache.low[kRowPc], 0x80000000u);
    EXPECT_EQ(RegisterCache.low[29], 0x80FFFFF0u);
    EXPECT_EQ(CodePaneAddress, 0x80000000u);
    ASSERT_NE(RegisterCache.cp0[16] & 0x8000, 0u) << "the simulated board is big-endian";
    EXPECT_EQ(TargetLittleEndian, 0u);
    EXPECT_EQ(MemoryMapWords, 2u);
}

int ClaimLittleEndianBoard(EmulatorHandle handle, EmuInfoRecord* info, EmuEnvRecord* env)
{
    int code = ZxeGetEnv(handle, info, env);
    info->hardwareId = 53;   // a little-endian id
    return code;
}

int RefuseRegisters(EmulatorHandle, uint32_t*)
{
    return ZXE_ERR_PARAM;
}

TEST_F(ConfigInitTest, ConfigRegisterDecidesTheByteOrderOnlyWhenItWasRead)
{
    ZxeLibrary.GetEnv = ClaimLittleEndianBoard;
    InitTargetEnvironment(1);
    EXPECT_EQ(TargetLittleEndian, 0u) << "the Config register overrides the hardware id";

    ZxeLibrary.ReadAllReg64 = RefuseRegisters;
    RegisterCache.cp0[16] = 0x8000;   // what an earlier reading left
    InitTargetEnvironment(1);
    EXPECT_EQ(TargetLittleEndian, 1u) << "no fresh Config: the hardware id stands";
}

}  // namespace
