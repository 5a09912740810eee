// Memory access beside run control: a running target is paused for an
// access and runs on; target-to-target copies in pieces, forward and
// backward over an overlap.
#include "run_target_fixture.h"

#include <numeric>

using namespace api_test;

namespace {

class RunMemory : public TargetSession { };

TEST_F(RunMemory, BlockWriteWhileRunningPausesAndRunsOn)
{
    WriteWords(kCode, {Addiu(a0, a0, 1), Beq(zero, zero, -2), Nop()});
    SetTargetRegister(ZXE_REG_PC, 0xFFFFFFFF00000000ull | kCode);
    ReloadRegisterCache(0);
    InTask([] {
        AsyncGoMode = 2;
        GoEngine(0);
        AsyncGoMode = 0;
    });
    ASSERT_EQ(RunState, kRunRunning);
    const uint8_t data[4] = {1, 2, 3, 4};
    InTask([&] { WriteTargetBlock(data, kData, 4); });
    EXPECT_EQ(EngineErrorWord, 0);
    EXPECT_EQ(RunState, kRunRunning);
    EXPECT_TRUE(TargetRuns());
    InTask([] {
        CmdEsc();
        while (!WaitForStop(1))
            ;
    });
    uint8_t back[4] = {};
    ReadTargetBlock(back, kData, 4);
    EXPECT_EQ(std::memcmp(back, data, 4), 0);
}

class TargetCopy : public TargetSession {
protected:
    void SetUp() override
    {
        TargetSession::SetUp();
        std::vector<uint8_t> bytes(700);
        std::iota(bytes.begin(), bytes.end(), 0);
        WriteTargetBlock(bytes.data(), kData, static_cast<uint16_t>(bytes.size()));
    }
    static std::vector<uint8_t> Read(uint32_t address, uint16_t count)
    {
        std::vector<uint8_t> bytes(count);
        ReadTargetBlock(bytes.data(), address, count);
        return bytes;
    }
};

TEST_F(TargetCopy, ForwardCopyInPieces)
{
    CopyTargetMemory(kData + 0x400, kData, 600, 0);
    EXPECT_EQ(Read(kData + 0x400, 600), Read(kData, 600));
}

TEST_F(TargetCopy, BackwardCopyOverAnOverlap)
{
    const std::vector<uint8_t> before = Read(kData, 600);
    // The addresses given are the last bytes of both blocks.
    CopyTargetMemory(kData + 10 + 599, kData + 599, 600, 1);
    EXPECT_EQ(Read(kData + 10, 600), before);
}

}   // namespace
