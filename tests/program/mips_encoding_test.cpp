// The instruction table itself and the shared encodings it agrees with: every
// row can be decoded (no earlier row takes all its words), and the calls the
// stepper and the unwinder recognise are exactly the table's linking rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "program/disasm.h"
#include "program/mips_encoding.h"

namespace {

// Whether every word of row also matches earlier.
bool Covers(const MipsOpcodeRow& earlier, const MipsOpcodeRow& row)
{
    return (earlier.mask & ~row.mask) == 0 && ((earlier.match ^ row.match) & earlier.mask) == 0;
}

bool SameForm(const MipsOpcodeRow& a, const MipsOpcodeRow& b)
{
    return a.match == b.match && a.mask == b.mask && std::strcmp(a.mnemonic, b.mnemonic) == 0;
}

TEST(MipsOpcodeTableTest, NoRowIsHiddenByAnEarlierOne)
{
    int rows = 0;
    for (const MipsOpcodeRow* row = MipsOpcodeTable; row->mnemonic[0]; ++row, ++rows) {
        EXPECT_EQ(row->match & ~row->mask, 0u) << row->mnemonic << ": match bits outside its mask";
        for (const MipsOpcodeRow* earlier = MipsOpcodeTable; earlier != row; ++earlier)
            // A repeated row with the same mnemonic is an operand form of the
            // line assembler; any other covering row hides this one.
            EXPECT_FALSE(Covers(*earlier, *row) && !SameForm(*earlier, *row))
                << row->mnemonic << " (row " << rows << ") is hidden by " << earlier->mnemonic;
    }
    EXPECT_EQ(rows, kMipsOpcodeRows);
}

TEST(MipsOpcodeTableTest, TheLinkingRowsAreTheCalls)
{
    const std::string calls = " JAL JALR BLTZAL BGEZAL BLTZALL BGEZALL ";
    for (const MipsOpcodeRow* row = MipsOpcodeTable; row->mnemonic[0]; ++row) {
        const bool call = calls.find(std::string(" ") + row->mnemonic + " ") != std::string::npos;
        // Any register and offset fields: the form decides.
        for (uint32_t fields : {0u, ~row->mask})
            EXPECT_EQ(mips::IsLinkingCall(row->match | fields), call) << row->mnemonic;
    }
}

}   // namespace
