// C names of globals that share their addresses with the linker's own
// symbols: a program linked by gcc's default script, whose first global ab
// (declared before its definition) opens .data where _fdata lies. A name is
// the variable the debug information describes, whatever other symbol lies
// at its address.
#include <gtest/gtest.h>

#include <string>

#include "load/stopped_program.h"

namespace {

class LinkerSymbols : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        LoadFile(oracle::BuildDir() + "/tests/load/beside.elf");
    }
};

TEST_F(LinkerSymbols, AGlobalAtTheLinkersSymbolIsItsOwnVariable)
{
    ASSERT_EQ(Address("ab"), Address("_fdata"));
    ExpectPrints({{"? ab+0", "(int ) 5 (0x5)"},
                  {"? &ab", "(int *) *" + Hex8(Address("ab"))},
                  {"? abcdef+1", "(int *) *" + Hex8(Address("abcdef") + 4)},
                  {"? &gs", "(short *) *" + Hex8(Address("gs"))}});
}

}   // namespace
