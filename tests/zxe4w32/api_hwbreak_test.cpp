// Hardware break channels (HwBreakRecord, data id 16) through the C API.
#include "zxe4w32/api_fixture.h"

namespace api_test {
namespace {

constexpr uint32_t kWatched = kData + 8;

// Stores the byte 0x11 and the word 0x22 into kWatched - 4 and kWatched, then
// reads kWatched, then BREAK.
std::vector<uint32_t> StoreProgram()
{
    return {
        Lui(t0, kData >> 16),   // 0x00
        Ori(t0, t0, kWatched & 0xFFFF),
        Addiu(t1, zero, 0x11),   // 0x08
        Sb(t1, -4, t0),          // 0x0C byte store beside
        Addiu(t2, zero, 0x22),   // 0x10
        Sw(t2, 0, t0),           // 0x14 word store
        Lw(t3, 0, t0),           // 0x18 load
        Nop(),                   // 0x1C
        Break(),                 // 0x20
    };
}

ZxeHwBreakChannel Channel(uint16_t kind, uint32_t address, uint16_t size = 0xFFFF)
{
    ZxeHwBreakChannel c{};
    c.kind = kind;
    c.asid = 0xFFFF;
    c.address = address;
    c.size = size;
    return c;
}

// A case's name with its spaces as underscores, for the test's name.
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

struct DataCase {
    const char* name;
    ZxeHwBreakChannel channel;
    int cause;         // expected stop cause
    uint32_t stopPc;   // where the target stands afterwards
};

class DataBreakTest : public EmulatorTest, public ::testing::WithParamInterface<DataCase> { };

TEST_P(DataBreakTest, StopsAfterTheMatchingAccess)
{
    LoadProgram(StoreProgram());
    HwBreakRecord record{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    record.channel[2] = GetParam().channel;
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), GetParam().cause);
    EXPECT_EQ(Pc(), GetParam().stopPc);
}

ZxeHwBreakChannel WithData(ZxeHwBreakChannel c, uint64_t data, uint64_t mask, uint16_t invert = 0)
{
    c.data = data;
    c.dataMask = mask;
    c.invert = invert;
    return c;
}
ZxeHwBreakChannel WithMask(ZxeHwBreakChannel c, uint32_t addressMask)
{
    c.addressMask = addressMask;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Channels, DataBreakTest,
    ::testing::Values(
        DataCase{"write", Channel(ZXE_ABP_WRITE, kWatched), 173, kCode + 0x18},
        DataCase{"read", Channel(ZXE_ABP_READ, kWatched), 173, kCode + 0x1C},
        DataCase{"access", Channel(ZXE_ABP_ACCESS, kWatched), 173, kCode + 0x18},
        DataCase{"word size", WithData(Channel(ZXE_ABP_WRITE, kWatched, 4), 0, ~0ull), 173, kCode + 0x18},
        DataCase{"wrong size", WithData(Channel(ZXE_ABP_WRITE, kWatched, 2), 0, ~0ull), 176, kCode + 0x24},
        DataCase{"data equal", WithData(Channel(ZXE_ABP_WRITE, kWatched, 4), 0x22, 0), 173, kCode + 0x18},
        DataCase{"data differs", WithData(Channel(ZXE_ABP_WRITE, kWatched, 4), 0x23, 0), 176, kCode + 0x24},
        DataCase{"data masked", WithData(Channel(ZXE_ABP_WRITE, kWatched, 4), 0x23, 0x1), 173, kCode + 0x18},
        DataCase{"data inverted", WithData(Channel(ZXE_ABP_WRITE, kWatched, 4), 0x23, 0, 2), 173, kCode + 0x18},
        DataCase{"address masked", WithMask(Channel(ZXE_ABP_WRITE, kWatched), 0xF), 173, kCode + 0x10},
        DataCase{"other address", Channel(ZXE_ABP_WRITE, kWatched + 4), 176, kCode + 0x24}),
    CaseName<DataCase>);

// Two hundred passes of a loop that stores its count at kData + 4 * count.
std::vector<uint32_t> CountingStores()
{
    return {
        Addiu(t1, zero, 200),   // 0x00
        Addiu(t2, zero, 0),     // 0x04
        Lui(t0, kData >> 16),   // 0x08
        Ori(t0, t0, kData & 0xFFFF),
        Addiu(t2, t2, 1),     // 0x10 loop
        Addiu(t0, t0, 4),     // 0x14
        Sw(t2, 0, t0),        // 0x18
        Addiu(t1, t1, -1),    // 0x1C
        Bne(t1, zero, -5),    // 0x20 back to 0x10
        Nop(),                // 0x24 delay slot
        Addiu(t3, zero, 7),   // 0x28
        Break(),              // 0x2C
    };
}

ZxeHwBreakChannel WithAsid(ZxeHwBreakChannel c, uint16_t asid)
{
    c.asid = asid;
    return c;
}

struct LoopCase {
    const char* name;
    unsigned index;   // the channel's place in the record
    ZxeHwBreakChannel channel;
    int cause;
    uint32_t pc;      // offset from kCode
    uint32_t count;   // passes begun
};

class LoopBreakTest : public EmulatorTest, public ::testing::WithParamInterface<LoopCase> { };

// The channel is met, or not, however long the run before it.
TEST_P(LoopBreakTest, StopsWhereTheChannelMatches)
{
    LoadProgram(CountingStores());
    HwBreakRecord record{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    record.channel[GetParam().index] = GetParam().channel;
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), GetParam().cause);
    EXPECT_EQ(Pc(), kCode + GetParam().pc);
    EXPECT_EQ(Reg(t2 * 2), GetParam().count);
}

constexpr uint32_t kElsewhere = 0x01000000;   // another 16 MB: the same low bits

INSTANTIATE_TEST_SUITE_P(
    Channels, LoopBreakTest,
    ::testing::Values(
        LoopCase{"after the loop", 0, Channel(ZXE_IBP_ON, kCode + 0x28), 171, 0x28, 200},
        LoopCase{"delay slot", 1, Channel(ZXE_IBP_ON, kCode + 0x24), 171, 0x20, 1},
        LoopCase{"masked", 0, WithMask(Channel(ZXE_IBP_ON, kCode + 0x2C), 0x7), 171, 0x28, 200},
        LoopCase{"outside", 1, WithData(WithMask(Channel(ZXE_IBP_ON, kCode), 0x1F), 0, 0, 1), 171, 0x20, 1},
        LoopCase{"code elsewhere", 0, Channel(ZXE_IBP_ON, (kCode + 0x14) ^ kElsewhere), 176, 0x30, 200},
        LoopCase{"other ASID", 0, WithAsid(Channel(ZXE_IBP_ON, kCode + 0x14), 5), 176, 0x30, 200},
        LoopCase{"store", 2, Channel(ZXE_ABP_WRITE, kData + 600), 173, 0x1C, 150},
        LoopCase{"store masked", 3, WithMask(Channel(ZXE_ABP_WRITE, kData + 602), 0x3), 173, 0x1C, 150},
        LoopCase{"data elsewhere", 2, Channel(ZXE_ABP_ACCESS, (kData + 600) ^ kElsewhere), 176, 0x30, 200},
        LoopCase{"no load", 3, Channel(ZXE_ABP_READ, kData + 600), 176, 0x30, 200}),
    CaseName<LoopCase>);

TEST_F(EmulatorTest, InstructionChannelStopsBeforeTheInstruction)
{
    LoadProgram(StoreProgram());
    HwBreakRecord record{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &record, 0), ZXE_OK);
    record.channel[1] = Channel(ZXE_IBP_ON, kCode + 0x14);
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), 171);
    EXPECT_EQ(Pc(), kCode + 0x14);
    EXPECT_EQ(ReadWord(kWatched), 0u);   // the store has not run
}

// A store in a delay slot stops with the PC at its branch; going on must
// reach the next store, not stop on the same one again.
TEST_F(EmulatorTest, DataBreakInADelaySlotMovesOnWhenResumed)
{
    LoadProgram({
        Lui(t0, kData >> 16), Ori(t0, t0, kWatched & 0xFFFF), Addiu(t1, zero, 3),   // 0x08
        Addiu(t1, t1, -1),                                                          // 0x0C loop
        Bne(t1, zero, -2),                                                          // 0x10 back to 0x0C
        Sw(t1, 0, t0),                                                              // 0x14 delay slot
        Break(),                                                                    // 0x18
    });
    HwBreakRecord record{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &record, 0), ZXE_OK);
    record.channel[2] = Channel(ZXE_ABP_WRITE, kWatched);
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    for (uint32_t stored : {2u, 1u, 0u}) {
        RunToStop();
        EXPECT_EQ(StopCause(BreakStatus()), 173);
        EXPECT_EQ(ReadWord(kWatched), stored);
    }
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), 176);
}

TEST_F(EmulatorTest, SequentialModeNeedsTheChannelsInOrder)
{
    LoadProgram(StoreProgram());
    HwBreakRecord record{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &record, 0), ZXE_OK);
    record.seq = 1;
    record.channel[0] = Channel(ZXE_IBP_ON, kCode + 0x10);      // first this instruction,
    record.channel[2] = Channel(ZXE_ABP_ACCESS, kWatched, 4);   // then a word access
    record.channel[2].dataMask = ~0ull;                         // of any value
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), 173);
    EXPECT_EQ(Pc(), kCode + 0x18);
}

TEST_F(EmulatorTest, AndModeNeedsBothDataChannels)
{
    LoadProgram(StoreProgram());
    HwBreakRecord record{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &record, 0), ZXE_OK);
    record.aand = 1;
    record.channel[2] = Channel(ZXE_ABP_ACCESS, kWatched);
    record.channel[3] = Channel(ZXE_ABP_READ, kWatched);
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), 173);
    EXPECT_EQ(Pc(), kCode + 0x1C);   // the load, not the store
}

TEST_F(EmulatorTest, HwBreakRecordIsCheckedAndKept)
{
    HwBreakRecord record{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    EXPECT_EQ(record.channel[0].asid, 0xFFFF);
    record.channel[3] = Channel(ZXE_ABP_READ, 0x80001234, 2);
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    HwBreakRecord back{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &back, 0), ZXE_OK);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
    HwBreakRecord bad = record;
    bad.channel[0].kind = 3;   // no such instruction-channel kind
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &bad, sizeof bad), ZXE_ERR_PARAM);
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record - 1), ZXE_ERR_PARAM);
    EXPECT_EQ(ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &back, 100), ZXE_ERR_PARAM);
    EXPECT_EQ(ZxeGetDataEx(h, 99, &back, 0), ZXE_ERR_DATA_ID);
}

}   // namespace
}   // namespace api_test
