// The disassembler's own rules beyond what objdump can check: its notation
// of words at given addresses, and the names it adds from the loaded program
// (symbols, labels, register variables, gp-relative data) and their cut.
#include <gtest/gtest.h>

#include <string>

#include "program/disasm.h"
#include "program/store_fixture.h"
#include "target/registers.h"

namespace {

std::string Disassemble(uint32_t word, uint32_t address)
{
    InstructionWord = word;
    char out[kDisasmLineSize];
    EXPECT_EQ(DisassembleInstruction(address, out), 1);
    return out;
}

struct LineCase {
    uint32_t word;
    uint32_t address;
    const char* text;
};

class DisasmLineTest : public StoreFixture, public ::testing::WithParamInterface<LineCase> { };

TEST_P(DisasmLineTest, WritesTheLine)
{
    EngineErrorWord = 0;
    EXPECT_EQ(Disassemble(GetParam().word, GetParam().address), GetParam().text);
    EXPECT_EQ(EngineErrorWord, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Words, DisasmLineTest,
    ::testing::Values(LineCase{0x00000000, 0, "NOP"}, LineCase{0x00851021, 0, "ADDU\tr2,r4,r5"},
                      LineCase{0x00801021, 0, "MOVE\tr2,r4"}, LineCase{0x27BDFFE0, 0, "ADDIU\tr29,r29,-20"},
                      LineCase{0x3C01FFFF, 0, "LUI\tr1,FFFF"},   // unsigned immediate
                      LineCase{0x3062FFFF, 0, "ANDI\tr2,r3,FFFF"},
                      LineCase{0x10220003, 0x80000100, "BEQ\tr1,r2,80000110"},
                      LineCase{0x1022FFFF, 0x80000100, "BEQ\tr1,r2,80000100"},   // targets are addresses, never signed
                      LineCase{0x08000040, 0x80001000, "J\t80000100"},
                      // The region of a jump is that of its delay slot.
                      LineCase{0x08000000, 0x8FFFFFFC, "J\t90000000"}, LineCase{0x7C000000, 0, "????"},
                      LineCase{0xFC000000, 0, "SD\tr0,0(r0)"}, LineCase{0x03FFFFCD, 0, "BREAK"},
                      LineCase{0x40026000, 0, "MFC0\tr2,$12"}, LineCase{0x7002183D, 0, "MFDR\tr2,dr3"},
                      LineCase{0xD4820008, 0, "LDC1\tf2,8(r4)"}, LineCase{0x4C462020, 0, "MADD.S\tf0,f2,f4,f6"},
                      LineCase{0x48C4100B, 0, "ADD.OB\tf0,f2,f4[3]"}));

TEST(DisasmDecodeTest, NoRowLeavesTheErrorWordForTheCaller)
{
    EngineErrorWord = 0;
    InstructionWord = 0x7C000000;
    DecodeInstruction();
    EXPECT_EQ(DecodedInstruction.row, nullptr);
    EXPECT_EQ(EngineErrorWord, 1);
    EngineErrorWord = 0;
}

// A program with the global symbols main, Int_Glob and Arr_1_Glob, and one unit whose
// function f at 0x80000200 has a label and register variables in r16 and r18.
class DisasmSymbolTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        CodeRangeStart = 0x80000000;
        CodeRangeLength = 0x1000;
        AddGlobalSymbol("main", 0x80000100, 0);
        AddGlobalSymbol("Int_Glob", 0x80003010, 0);
        AddGlobalSymbol("Arr_1_Glob", 0x80003040, 0);
        SortSymbolsByAddress();
        Add(kScopeCompileUnit, 0x80000200, 0x100, "unit.c");
        Add(kScopeAddress, 0x80000200, 0, "f");
        Add(kScopeBlock, 0x80000200, 0x100, "");
        Add(kScopeAddress, 0x80000240, 0, "again");
        Add(kScopeRegisterVariable, 16, 0, "count");
        Add(kScopeRegisterVariable, 18, 0, "a_register_variable_with_a_long_name");
        Add(kScopeFunctionEnd, 0, 0, "");
        RegisterCache.low[28] = 0x80003000;
        EngineActionActive = 0;
    }
    void TearDown() override { EngineActionActive = 0; }

    static void Add(uint16_t kind, uint32_t location, uint32_t size, const char* name)
    {
        ScopeRecord r = {kind, location, kind <= 2 ? 0u : 0x82u, size, 0, name[0] ? MakeNameHandle(name) : 0, 0};
        EXPECT_EQ(AddScopeRecord(&r), 0);
    }
};

TEST_F(DisasmSymbolTest, NamesTargetsImmediatesAndRegisters)
{
    const LineCase cases[] = {
        {0x0C000040, 0x80000200, "JAL\t80000100 main "},
        {0x0C000041, 0x80000200, "JAL\t80000104"},                   // no offset for targets
        {0x1000000F, 0x80000200, "BEQ\tr0,r0,80000240 again "},      // the label of the unit
        {0x10000000, 0x800001FC, "BEQ\tr0,r0,80000200 f "},          // the function record
        {0x02118021, 0x80000210, "ADDU\tr16 count,r16 count,r17"},   // a register variable
        {0x02118021, 0x80000400, "ADDU\tr16,r16,r17"},               // outside its function
        {0x8F820014, 0x80000210, "LW\tr2,14(r28) Int_Glob+4 "},      // gp-relative
        {0x8F820010, 0x80000210, "LW\tr2,10(r28) Int_Glob "},
        {0x8C820014, 0x80000210, "LW\tr2,14(r4)"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(Disassemble(c.word, c.address), c.text) << std::hex << c.word;
}

TEST_F(DisasmSymbolTest, ScopeLabelWinsOverAGlobalSymbolAtTheSameAddress)
{
    AddSymbolSorted("global_again", 0x80000240, 0);
    EXPECT_EQ(Disassemble(0x1000000F, 0x80000200), "BEQ\tr0,r0,80000240 again ");
}

struct CutCase {
    const char* name;
    const char* shown;   // between the highlight escapes
};

class DisasmNameCutTest : public DisasmSymbolTest, public ::testing::WithParamInterface<CutCase> { };

// On the console a name is highlighted: 0xFF, the attribute, the name, 0xFE.
// A long name is cut to 29 columns, the closing escape kept and a
// double-byte character never split.
TEST_P(DisasmNameCutTest, KeepsTheClosingEscapeAndWholeCharacters)
{
    AddSymbolSorted(GetParam().name, 0x80000800, 0);
    EngineActionActive = 1;
    std::string line = Disassemble(0x0C000200, 0x80000200);
    EXPECT_EQ(line, std::string("JAL\t80000800 \xFF\x03") + GetParam().shown + "\xFE ");
}

INSTANTIATE_TEST_SUITE_P(
    Names, DisasmNameCutTest,
    ::testing::Values(CutCase{"short", "short"},
                      CutCase{"a_name_of_exactly_29_columns_", "a_name_of_exactly_29_columns_"},
                      CutCase{"a_name_much_longer_than_29_columns", "a_name_much_longer_than_29_co"},
                      // 28 columns, then a double-byte character that would end at column 30.
                      CutCase{"abcdefghijklmnopqrstuvwxyzab\x82\xA0", "abcdefghijklmnopqrstuvwxyzab"},
                      CutCase{"abcdefghijklmnopqrstuvwxyza\x82\xA0z", "abcdefghijklmnopqrstuvwxyza\x82\xA0"},
                      // Escape bytes in a name count against its bytes.
                      CutCase{"a\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01"
                              "\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01"
                              "bcd",
                              "a\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01"
                              "\xFF\x01\xFF\x01\xFF\x01\xFF\x01"}));

TEST_F(DisasmSymbolTest, RegisterVariableNamesAreCutToo)
{
    EXPECT_EQ(Disassemble(0x02408021, 0x80000210), "MOVE\tr16 count,r18 a_register_variable_with_a_lo");
}

}   // namespace
