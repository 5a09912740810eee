// The line assembler: every word that the disassembler shows, assembled from
// the disassembler's own text, gives the word back; the forms a user types;
// and the forms it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/interpreter.h"
#include "oracle/elf_image.h"
#include "program/asm.h"
#include "program/disasm.h"
#include "program/store_fixture.h"

namespace {

// The bits that the row and its operand fields fix: the bits the text shows.
uint32_t ShownBits(const MipsOpcodeRow& row)
{
    uint32_t bits = row.mask;
    for (const MipsOperandField& field : MipsFormats[row.format].fields) {
        if (field.kind == kFieldNone)
            break;
        bits |= field.kind == kFieldJump ? 0x03FFFFFFu
            : field.kind == kFieldBits   ? ((1u << field.width) - 1) << field.shift
                                         : 0xFFFFu;
    }
    return bits;
}

const MipsOpcodeRow* FirstRowNamed(const MipsOpcodeRow& row)
{
    const MipsOpcodeRow* first = MipsOpcodeTable;
    while (std::string(first->mnemonic) != row.mnemonic || first->pattern != row.pattern)
        ++first;
    return first;
}

class AsmTest : public StoreFixture {
protected:
    // Disassembles word at address and assembles the text again; true when
    // the word shows as an instruction. Failures name the text.
    static bool RoundTrip(uint32_t word, uint32_t address)
    {
        InstructionWord = word;
        char text[kDisasmLineSize];
        DisassembleInstruction(address, text);
        const MipsOpcodeRow* row = DecodedInstruction.row;
        if (!row)
            return false;
        AssembleAddress = address;
        AssembleLine(text);
        // A name that an earlier row of the same operands takes (the
        // VR5400's MACC forms after the VR4120's) assembles as that row.
        if (const MipsOpcodeRow* first = FirstRowNamed(*row); first != row) {
            EXPECT_EQ(InstructionWord & first->mask, first->match) << text;
            EngineErrorWord = 0;
            return true;
        }
        // An element selector above 7 (the disassembler shows the whole
        // field) is no element form: refused.
        if ((row->format == 32 || row->format == 34) && (word >> 22 & 0xF) > 7) {
            EXPECT_EQ(EngineErrorWord, 1) << text;
            EngineErrorWord = 0;
            return true;
        }
        EXPECT_EQ(EngineErrorWord, 0) << std::hex << word << ": " << text;
        EXPECT_EQ(InstructionWord & ShownBits(*row), word & ShownBits(*row))
            << std::hex << word << " at " << address << ": " << text << " gave " << InstructionWord;
        EngineErrorWord = 0;
        return true;
    }

    static uint32_t Assemble(const char* text, uint32_t address = 0x80001000)
    {
        EngineErrorWord = 0;
        AssembleAddress = address;
        AssembleLine(text);
        return InstructionWord;
    }
};

// Every row, with its free bits filled in several ways.
TEST_F(AsmTest, EveryRowOfTheTableRoundTrips)
{
    const uint32_t fills[] = {0x00000000, 0xFFFFFFFF, 0x5A5A5A5A, 0xA5A5A5A5, 0x12345678, 0x0F0F00F0};
    int rows = 0;
    for (const MipsOpcodeRow* row = MipsOpcodeTable; row->mnemonic[0]; ++row, ++rows)
        for (uint32_t fill : fills)
            RoundTrip(row->match | (fill & ~row->mask), 0x80400000);
    EXPECT_EQ(rows, kMipsOpcodeRows);
}

// Every word of the encoding groups and the sample, which the cross
// assembler and compiler wrote.
TEST_F(AsmTest, EveryWordOfTheCrossBuiltProgramsRoundTrips)
{
    const char* build = std::getenv("VELDRIN_BUILD_DIR");
    for (const char* program : {"demo/dry", "tests/program/disasm/r3000.elf", "tests/program/disasm/r6000.elf",
                                "tests/program/disasm/vr4120.elf", "tests/program/disasm/vr4111.elf",
                                "tests/program/disasm/r4650.elf", "tests/program/disasm/vr5400.elf"}) {
        std::string error;
        auto image = oracle::ReadElfImage(std::string(build ? build : ".") + "/" + program, &error);
        ASSERT_TRUE(image) << error;
        const oracle::ElfSection* text = image->Section(".text");
        ASSERT_NE(text, nullptr) << program;
        int words = 0;
        for (std::size_t offset = 0; offset + 4 <= text->bytes.size(); offset += 4) {
            const uint8_t* b = &text->bytes[offset];
            const uint32_t word = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
            words += RoundTrip(word, text->addr + static_cast<uint32_t>(offset));
        }
        EXPECT_GT(words, 0) << program;
    }
}

struct Case {
    const char* text;
    uint32_t word;
};

// Forms a user types (radix 16), with the words the cross assembler gives.
TEST_F(AsmTest, TypedFormsGiveTheirWords)
{
    const Case cases[] = {
        {"addiu sp,sp,-20", 0x27BDFFE0},
        {"ADDIU $29,$29,-20", 0x27BDFFE0},
        {"addiu r29,r29,-0x20", 0x27BDFFE0},
        {"addiu $sp,$sp,-20", 0x27BDFFE0},
        {"lw ra,14(sp)", 0x8FBF0014},
        {"lw ra,(sp)", 0x8FBF0000},
        {"lw $31,  (  $29  )", 0x8FBF0000},
        {"move r2,r4", 0x00801021},
        {"nop", 0x00000000},
        {"ori r2,r0,FFFF", 0x3402FFFF},
        {"macc v0,a0,a1", 0x00851028},   // the VR4120's, as objdump -m mips:4120 shows them
        {"maccu $1,a0,a1", 0x00850868},
        {"macchi a2,r0,r0", 0x00003228},
        {"dmacchi a1,$0,$0", 0x00002A29},
        {"dmacchiu v0,v1,a0", 0x00641269},
        {"addiu r1,r2,FFFF", 0x2441FFFF},   // a signed field takes the 16-bit pattern
        {"addiu r1,r2,8000", 0x24418000},
        {"addiu r1,r2,-8000", 0x24418000},
        {"lw r2,FFFC(sp)", 0x8FA2FFFC},
        {"lui a0,8000", 0x3C048000},
        {"sll v0,v1,1f", 0x000317C0},
        {"cache 1f,4(a0)", 0xBC9F0004},
        {"break", 0x0000000D},
        {"break 7", 0x0007000D},
        {"break 3ff", 0x03FF000D},
        {"syscall 5", 0x0000014C},
        {"syscall fffff", 0x03FFFFCC},
        {"mtc1 r2,$f4", 0x44822000},
        {"add.s f2,f4,f6", 0x46062080},
        {"beq r1,r2,80001000", 0x1022FFFF},
        {"beq r1,r2,80021000", 0x10227FFF},
        {"beq r1,r2,7FFE1004", 0x10228000},
        {"j 80001234", 0x0800048D},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Assemble(c.text), c.word) << c.text;
        EXPECT_EQ(EngineErrorWord, 0) << c.text;
    }
}

// Forms whose operands do not fit their fields, and unknown forms.
TEST_F(AsmTest, RefusedFormsAreErrors)
{
    const char* refused[] = {
        "sll r2,r3,20",   // shift amounts end at 31
        "dsll r2,r3,3f",
        "addiu r2,r2,10000",   // signed immediates take -8000..FFFF
        "addiu r2,r2,-8001",
        "ori r2,r2,10000",   // unsigned ones at 0xFFFF
        "ori r2,r2,-1",       "lw r2,11170(r3)",
        "beq r1,r2,80001002",   // branch targets are whole words
        "beq r1,r2,80021004",   // and lie within 128 KB
        "beq r1,r2,7FFE1000", "j 80001236",
        "j 90000000",       // jumps stay in their 256 MB region
        "cache 20,0(r4)",   // cache and prefetch operations end at 31
        "prefx 20,r2(r3)",
        "break 400",   // BREAK and SYSCALL codes fit their fields
        "syscall 100000",
        "movf r2,r3,8",         // condition codes end at 7
        "add.ob f1,f2,f3[8]",   // so do element selectors
        "frob r1,r2",           // unknown mnemonic
        "addu r1,r2",           // wrong operand form
        "addu r1,r2,r32",     "lw r2,nosuchname(r3)",
    };
    for (const char* text : refused) {
        Assemble(text);
        EXPECT_EQ(EngineErrorWord, 1) << text;
    }
}

TEST_F(AsmTest, RegisterAliasesAreExactlyTwoLetters)
{
    EXPECT_EQ(LookupRegisterAlias("sp"), 29);
    EXPECT_EQ(LookupRegisterAlias("RA)"), 31);
    EXPECT_EQ(LookupRegisterAlias("t9,"), 25);
    EXPECT_EQ(LookupRegisterAlias("spx"), 0xFFFF);
    EXPECT_EQ(LookupRegisterAlias("zz"), 0xFFFF);
    EXPECT_EQ(LookupRegisterAlias("s"), 0xFFFF);
}

}   // namespace
