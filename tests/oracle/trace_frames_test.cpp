// The trace frames of whole test programs, byte for byte: each program run
// to its BREAK with recording on, its frames read in both modes and hashed.
// The digests were taken from the simulator that ran every traced
// instruction in its interpreter; the faster loops must give the same
// frames, with hardware break channels armed beside the recording or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "oracle/elf_image.h"
#include "oracle/host_process.h"
#include "oracle/simulator.h"

namespace oracle {
namespace {

struct TraceCase {
    const char* program;   // built as <program>.bare
    uint64_t digest;       // of the frame count and the frames, modes 1 and 0
};

const TraceCase kTraceCases[] = {
    {"arith-32", 0xED78C31EB89896D4}, {"memory-32", 0xC9127F4E9D96F8C8}, {"branch-32", 0xC9D53B0CCF373594},
    {"wide-n32", 0x8F1F8598EBA683BB}, {"smc-32", 0x88A74EE2B6AB9C18},
};

// How the run is made beside the recording.
enum class Channels {
    kNone,
    // Instruction and data channels at addresses that share their low bits
    // with the program's code and results but lie in another 16 MB: they
    // never match, yet the run meets their filters all along.
    kNearMisses,
};

uint64_t Fnv1a(uint64_t hash, const void* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        hash ^= static_cast<const uint8_t*>(data)[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

uint64_t FramesDigest(EmulatorHandle h)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint16_t mode : {1, 0}) {
        ZxeTraceRequest request{};
        request.startFrame = -0x3FFFF;
        request.mode = mode;
        request.count = 128;
        EXPECT_EQ(ZxeOpenTraceEx2(h, &request), ZXE_OK);
        uint32_t count = 0;
        ZxeTraceFrame frame;
        while (ZxeReadTraceEx2(h, &frame) == ZXE_OK) {
            hash = Fnv1a(hash, &frame, sizeof frame);
            ++count;
        }
        hash = Fnv1a(hash, &count, sizeof count);
    }
    return hash;
}

void ArmNearMisses(EmulatorHandle h, const ElfImage& image)
{
    const ElfSection* text = image.Section(".text");
    auto results = image.Symbol("oracle_results");
    ASSERT_TRUE(text && results);
    constexpr uint32_t kElsewhere = 0x01000000;
    HwBreakRecord record{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), 0);
    const uint16_t kinds[4] = {ZXE_IBP_ON, ZXE_IBP_ON, ZXE_ABP_WRITE, ZXE_ABP_ACCESS};
    const uint32_t addresses[4] = {text->addr + 0x40, text->addr + text->size / 2, *results, *results + 8};
    for (int i = 0; i < 4; ++i) {
        record.channel[i].kind = kinds[i];
        record.channel[i].address = addresses[i] ^ kElsewhere;
        record.channel[i].addressMask = 0;
        record.channel[i].asid = 0xFFFF;
        record.channel[i].size = 0xFFFF;
    }
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), 0);
}

class TraceFrames : public ::testing::TestWithParam<TraceCase> { };

TEST_P(TraceFrames, SameBytesHoweverTheRunIsMade)
{
    std::string error;
    auto image = ReadElfImage(BuildDir() + "/tests/oracle/" + GetParam().program + ".bare", &error);
    ASSERT_TRUE(image) << error;
    for (Channels channels : {Channels::kNone, Channels::kNearMisses}) {
        SCOPED_TRACE(static_cast<int>(channels));
        Simulator sim;
        ASSERT_TRUE(sim.Opened());
        ASSERT_TRUE(sim.Load(*image));
        if (channels == Channels::kNearMisses)
            ArmNearMisses(sim.handle(), *image);
        ASSERT_EQ(ZxeTrace(sim.handle(), 1), 0);
        uint32_t status = 0;
        ASSERT_TRUE(sim.RunToStop(&status));
        ASSERT_EQ(status & ZXE_BREAK_CAUSE_MASK, uint32_t(ZXE_BREAK_BREAK_INSN));
        EXPECT_EQ(FramesDigest(sim.handle()), GetParam().digest) << std::hex << "0x" << FramesDigest(sim.handle());
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, TraceFrames, ::testing::ValuesIn(kTraceCases),
                         [](const ::testing::TestParamInfo<TraceCase>& info) {
                             std::string name = info.param.program;
                             name[name.find('-')] = '_';
                             return name;
                         });

}   // namespace
}   // namespace oracle
