// Programs linked from units the DWARF reader takes and units it does not:
// a unit of gcc's default DWARF 5 or of DWARF 4 is left out with a notice
// that names it (its line program of a version the reader takes is still
// read), a location list longer than the reader keeps leaves its variable
// without a place; the ELF symbols and the other units' lines, scopes and
// types load as usual.
#include <gtest/gtest.h>

#include <string>

#include "engine/breakpoints.h"
#include "load/stopped_program.h"
#include "program/load_command.h"
#include "resources/message_ids.h"

namespace {

class MixedDwarf : public StoppedProgram {
protected:
    static std::string Program(const std::string& name) { return oracle::BuildDir() + "/tests/load/" + name + ".elf"; }

    // What the DWARF 2 unit mixed_main.c gives, whatever the other unit is.
    void ExpectTheDwarf2Unit()
    {
        EXPECT_EQ(Print("? counter"), "(int ) 7 (0x7)");
        EXPECT_GT(LineAddress("counter += by", "mixed_main.c"), 0u);
        Run("BP bump");
        ASSERT_EQ(SoftwareBreakpointTable.count, 1u);
        EXPECT_EQ(SoftwareBreakpointTable.entries[0].address, Address("bump"));
        Run("BC *");
        Address("scale");   // the ELF symbol of the other unit's function
    }
};

class UnitOfAnotherVersion : public MixedDwarf, public ::testing::WithParamInterface<const char*> { };

TEST_P(UnitOfAnotherVersion, IsLeftOutAloneWithANoticeThatNamesIt)
{
    const std::string version = GetParam();
    const std::string out = Run("L " + Program("mixed-dwarf" + version));
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(out.find(Message(kMessageLoadErrorBase + kLoadBadFormat)), std::string::npos) << out;
    const std::string notice = Message(kMessageDwarfUnitsLeftOut);
    EXPECT_NE(out.find(notice.substr(0, notice.find('%'))), std::string::npos) << out;
    EXPECT_NE(out.find("tests/load/programs/mixed_lib.c (DWARF " + version + ")"), std::string::npos) << out;
    ExpectTheDwarf2Unit();
    // Its line program is of version 3, as gas writes them all: its lines
    // are read.
    EXPECT_GT(LineAddress("return value * factor", "mixed_lib.c"), 0u);
    // The notice belongs to that load: the next one tells none.
    EXPECT_EQ(Run("L " + Program("long-list")).find("(DWARF"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Versions, UnitOfAnotherVersion, ::testing::Values("5", "4"));

// The only unit of a program says version 5 in a header laid out as DWARF
// 2's: its name cannot be read, and the notice names its offset. The ELF
// symbols load all the same.
TEST_F(MixedDwarf, UnitWhoseNameCannotBeReadIsNamedByItsOffset)
{
    const std::string original = TestProgram("strict");
    const size_t version = Section(original, ".debug_info").offset + 4;
    const std::string out = Run("L " + Patched(original, "version5.elf", {{version, {0, 5}}}));
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;
    EXPECT_NE(out.find(".debug_info+0x0 (DWARF 5)"), std::string::npos) << out;
    EXPECT_NE(Address("main"), 0u);
}

// gas writes the line programs of every unit in version 3; one of another
// version (as a DWARF 5 tool chain writes it) is passed over alone.
TEST_F(MixedDwarf, LineProgramOfAnotherVersionIsPassedOver)
{
    const std::string original = Program("mixed-dwarf5");
    const size_t version = Section(original, ".debug_line").offset + 4;   // of the first program, mixed_lib.c's
    LoadFile(Patched(original, "mixed-line5.elf", {{version, {0, 5}}}));
    ExpectTheDwarf2Unit();
    uint32_t address = 0;
    EXPECT_LE(FindAddressOfLine("mixed_lib.c", ProgramSourceLine("return value", "mixed_lib.c"), &address), 0);
}

// stepping's v is a constant in each of 2,000 ranges: more than a list
// keeps. It has no value there, and the rest of the program loads.
TEST_F(MixedDwarf, LocationListBeyondTheLimitLeavesItsVariableWithoutAPlace)
{
    LoadFile(Program("long-list"));
    ExpectTheDwarf2Unit();
    RunTo(Address("stepping") + 4);
    const std::string v = Print("? v");
    EXPECT_EQ(v.find("(int )"), 0u) << v;
    EXPECT_EQ(v.find("(0x"), std::string::npos) << v;
}

}   // namespace
