#include <gtest/gtest.h>

#include <string>

#include "engine/interpreter.h"
#include "program/frame_context.h"
#include "program/store_fixture.h"
#include "program/variable_lines.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

ScopeRecord Record(uint16_t kind, uint32_t location, uint32_t size, const char* name = "", uint32_t type = 0x82)
{
    return {kind, location, kind <= 2 ? 0 : type, size, 0, name[0] ? MakeNameHandle(name) : 0, 0};
}

uint32_t Add(ScopeRecord r)
{
    EXPECT_EQ(AddScopeRecord(&r), 0);
    return ScopeCount() - 1;
}

// Closes the current function's chain the DWARF way: its last scope links
// to the next function's kind-3 record, appended just before.
void CloseFunction(uint32_t nextRecord)
{
    if (LastFunctionScope)
        GetScopeRecord(LastFunctionScope - 1)->link = nextRecord;
    LastFunctionScope = 0;
}

}   // namespace

// A unit with a global g, a static s, and two functions:
//   f [0x100, 0x200): parameters a, b; local x; block [0x140, 0x180) with x and y
//   h [0x200, 0x280): local z in a register
class ScopeTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        CodeRangeStart = 0x100;
        CodeRangeLength = 0x200;
        FrameContext = {};
        ToolchainKind = 1;   // a C compiler's program: frames have locals
        FrameContext.frameBase = 0x7000;
        FrameContext.registers[16] = 0xABCD;
        // The code is outside the memory map: no prologue is read, so a
        // frame's base is its sp - 4 (ToolchainKind 1 without a saved ra).
        ResetMemoryMap();
        AddMemoryMapRange(0x80000000, 0x8000FFFF);
        RegisterCache = {};
        RegisterCache.low[16] = 0xABCD;
        Add(Record(kScopeCompileUnit, 0x100, 0x180, "unit.c"));
        Add(Record(kScopeAddress, 0x90000, 0, "s"));
        const uint8_t twoParameters[] = {kFunctionType, 0x80, 0x81, 'd', 2};
        fFunction = Add(Record(kScopeAddress, 0x100, 0, "f", AddDynamicType(twoParameters, 5)));
        fBody = Add(Record(kScopeBlock, 0x100, 0x100));
        Add(Record(kScopeFrameVariable, 8, 0, "a"));
        Add(Record(kScopeFrameVariable, 12, 0, "b"));
        Add(Record(kScopeFrameVariable, -4u, 0, "x"));
        fBlock = Add(Record(kScopeBlock, 0x140, 0x40));
        innerX = Add(Record(kScopeFrameVariable, -8u, 0, "x"));
        Add(Record(kScopeFrameVariable, -12u, 0, "y"));
        Add(Record(kScopeAddress, 0x150, 0, "label"));
        Add(Record(kScopeFunctionEnd, 0, 0));
        uint32_t h = Add(Record(kScopeAddress, 0x200, 0, "h", 0));
        CloseFunction(h);
        hBody = Add(Record(kScopeBlock, 0x200, 0x80));
        Add(Record(kScopeRegisterVariable, 16, 0, "z"));
        Add(Record(kScopeFunctionEnd, 0, 0));
    }

    void TearDown() override { ResetMemoryMap(); }

    // The target stopped at pc: its frame is the one whose locals are seen.
    static void StopAt(uint32_t pc)
    {
        RegisterCache.low[kRowPc] = pc;
        RegisterCache.low[29] = 0x7004;
    }

    uint32_t fFunction, fBody, fBlock, innerX, hBody;
};

TEST_F(ScopeTest, InnermostScopeFollowsNesting)
{
    EXPECT_EQ(InnermostScopeAt(0x120), fBody + 1);
    EXPECT_EQ(InnermostScopeAt(0x160), fBlock + 1);
    EXPECT_EQ(OutermostScope, fBody + 1);
    EXPECT_EQ(EnclosingScope(fBlock + 1), fBody + 1);
    EXPECT_EQ(EnclosingScope(fBody + 1), 0u);
    EXPECT_EQ(InnermostScopeAt(0x210), hBody + 1);
    EXPECT_EQ(InnermostScopeAt(0x90), 0u);    // outside the code range
    EXPECT_EQ(InnermostScopeAt(0x2F0), 0u);   // in the range, in no unit
}

struct LocalCase {
    uint32_t pc;
    const char* name;
    int expected;   // record index, 0 none; -1 the inner x
};

class LocalLookupTest : public ScopeTest, public ::testing::WithParamInterface<LocalCase> { };

TEST_P(LocalLookupTest, FindsTheVisibleVariable)
{
    uint32_t expected = GetParam().expected == -1 ? innerX : static_cast<uint32_t>(GetParam().expected);
    StopAt(GetParam().pc);
    EXPECT_EQ(FindLocalByName(GetParam().name, GetParam().pc), expected);
}

INSTANTIATE_TEST_SUITE_P(Visibility, LocalLookupTest,
                         ::testing::Values(LocalCase{0x120, "x", 6},    // the outer x
                                           LocalCase{0x160, "x", -1},   // shadowed inside the block
                                           LocalCase{0x160, "a", 4},    // outer scopes are searched too
                                           LocalCase{0x120, "y", 0},    // only inside the block
                                           LocalCase{0x210, "x", 0}, LocalCase{0x210, "z", 14},
                                           LocalCase{0x2F0, "x", 0}));

TEST_F(ScopeTest, LookupsFindNothingWhileTheStoreIsIncomplete)
{
    DebugInfoIncompleteFlag = 1;
    StopAt(0x120);
    EXPECT_EQ(InnermostScopeAt(0x120), 0u);
    EXPECT_EQ(FindLocalByName("x", 0x120), 0u);
    DebugInfoIncompleteFlag = 0;
}

TEST_F(ScopeTest, EntryModePlacesTheParameters)
{
    StopAt(0x100);   // f's first instruction: its two parameters are in r4 and r5
    ASSERT_EQ(FindLocalByName("b", 0x100), 5u);
    ValueRecord v{};
    LoadScopeVariable(&v, 5);
    EXPECT_EQ(v.flags, kValueRegister);
    EXPECT_EQ(v.location, 5u);   // the second small parameter: r5
    // A local, whose home in the frame is not made yet.
    ASSERT_EQ(FindLocalByName("x", 0x100), 6u);
    LoadScopeVariable(&v, 6);
    EXPECT_TRUE(IsUnreadable(&v));
}

TEST_F(ScopeTest, StaticsAndNearestFunction)
{
    EXPECT_EQ(FindStaticByName("s", 0x120), 1u);
    EXPECT_EQ(FindStaticByName("h", 0x120), 12u);
    EXPECT_EQ(FindStaticByName("label", 0x120), 0u);   // inside a function
    EXPECT_EQ(FindNearestFunctionRecord(0x1F0), fFunction);
    EXPECT_EQ(FindNearestFunctionRecord(0x200), 12u);
}

TEST_F(ScopeTest, VariableLocationByKind)
{
    uint32_t value = 0;
    uint16_t isRegister = 0;
    EXPECT_EQ(VariableLocation(GetScopeRecord(6), &value, &isRegister), 0x6FFCu);
    EXPECT_EQ(VariableLocation(GetScopeRecord(14), &value, &isRegister), 0u);
    EXPECT_EQ(value, 0xABCDu);
    EXPECT_EQ(isRegister, 1);
    ScopeRecord relative = Record(kScopeFrameVariable, 0x10, 0, "r");
    relative.baseRegister = 17;   // r16 + 0x10
    EXPECT_EQ(VariableLocation(&relative, &value, &isRegister), 0xABDDu);
    uint32_t address = 0;
    StopAt(0x120);
    EXPECT_EQ(VariableAddress("x", &address, 0x120), 1);
    EXPECT_EQ(address, 0x6FFCu);
    StopAt(0x210);
    EXPECT_EQ(VariableAddress("z", &address, 0x210), 0);   // a register has no address
    EXPECT_EQ(VariableAddress("s", &address, 0x210), 1);
    EXPECT_EQ(address, 0x90000u);
}

TEST_F(ScopeTest, VariablesByLocation)
{
    // In register mode the mode is the register; the value plays no part.
    EXPECT_EQ(FindVariableByLocation(0x210, 0x1234, 16), 15u);
    EXPECT_STREQ(RegisterVariableName(0x210, 0x1234, 16), "z");
    EXPECT_EQ(FindVariableByLocation(0x210, 16, 17), 0u);
    EXPECT_EQ(FindVariableByLocation(0x160, -8u, kFrameVariableSearch), innerX + 1);
    EXPECT_STREQ(RegisterVariableName(0x120, -2u, kFrameVariableSearch), "x+2");
    EXPECT_STREQ(RegisterVariableName(0x160, 0x154, kAddressRecordSearch), "label+4");
    EXPECT_EQ(RegisterVariableName(0x210, 17, 17), nullptr);
}

TEST(ScopeRangeTest, AdjacentPiecesStayOneRangeOthersMakeAList)
{
    InitStore(4);
    ScopeRecord r = Record(kScopeBlock, 0, 0);
    ASSERT_EQ(AddRangeToScope(&r, 0x100, 0x110), 0);
    ASSERT_EQ(AddRangeToScope(&r, 0x110, 0x120), 0);
    ASSERT_EQ(AddRangeToScope(&r, 0xF0, 0x100), 0);
    EXPECT_EQ(uint32_t{r.location}, 0xF0u);
    EXPECT_EQ(uint32_t{r.size}, 0x30u);
    ASSERT_EQ(AddRangeToScope(&r, 0x200, 0x200), 0);   // empty: ignored
    EXPECT_EQ(uint32_t{r.size}, 0x30u);
    ASSERT_EQ(AddRangeToScope(&r, 0x300, 0x310), 0);
    EXPECT_EQ(uint32_t{r.location}, kRangeList);
    ASSERT_EQ(AddRangeToScope(&r, 0x310, 0x320), 0);   // grows the second node
    EXPECT_EQ(AddressInScope(0xF0, r.location, r.size), 1);
    EXPECT_EQ(AddressInScope(0x31F, r.location, r.size), 1);
    EXPECT_EQ(AddressInScope(0x200, r.location, r.size), 0);
    EXPECT_EQ(AddressInScope(0x320, r.location, r.size), 0);
}

TEST(ScopeLinkTest, UnitsAndScopesAreChainedAsAdded)
{
    InitStore(4);
    Add(Record(kScopeCompileUnit, 0, 0x10, "a.c"));
    Add(Record(kScopeBlock, 0, 0x10));
    Add(Record(kScopeBlock, 0, 0x8));
    Add(Record(kScopeCompileUnit, 0x10, 0x10, "b.c"));
    Add(Record(kScopeBlock, 0x10, 0x10));
    EXPECT_EQ(uint32_t{GetScopeRecord(0)->link}, 4u);   // the next unit's number + 1
    EXPECT_EQ(uint32_t{GetScopeRecord(1)->link}, 2u);   // the next scope's index
    EXPECT_EQ(uint32_t{GetScopeRecord(2)->link}, 0u);   // a new unit ends the chain
    EXPECT_EQ(uint32_t{GetScopeRecord(4)->link}, 0u);
}
