// Values in memory the target cannot read (outside the memory map, where D
// says so too), on the sample stopped in Proc1: the print command, the
// members and elements of a structure there, arithmetic on such a value,
// and the watch and inspect lines of the same expressions.
#include <gtest/gtest.h>

#include <string>

#include "engine/console.h"
#include "load/stopped_program.h"
#include "program/watch_list.h"

namespace {

class UnreadableMemory : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Run("Y *");
        LoadFile(Dry());
        RunTo(Address("Proc1"));
    }
    void TearDown() override
    {
        Run("Y *");
        StoppedProgram::TearDown();
    }
};

// PtrGlb->PtrComp->PtrComp is a null pointer here.
TEST_F(UnreadableMemory, PrintedAsUnreadable)
{
    ExpectPrints({
        {"? *(int*)0", "(int ) ???"},
        {"? *(int*)0x70000000", "(int ) ???"},
        {"? PtrGlb->PtrComp->PtrComp->IntComp", "(int ) ???"},
        {"? *(int*)0 + 1", "(int ) ???"},
        {"? *(int*)0 * 2 == 1", "(int ) ???"},
        {"? ~*(int*)0", "(int ) ???"},
        {"? *(int*)0 ? 1 : 2", "(int ) ???"},
        {"? *(char**)0x70000000", "(char *) ???"},
        {"? **(char**)0x70000000", "(char ) ???"},
        {"? (char*)0x7FFFFFFE", "(char *) *7FFFFFFE ???"},
        {"? *PtrGlb->PtrComp->PtrComp",
         "(struct Record)  {PtrComp=???,Discr=???,EnumComp=???,IntComp=???,StringComp= ???}"},
        {"? &PtrGlb->PtrComp->PtrComp->IntComp", "(int *) *0000000C"},
        {"? PtrGlb->PtrComp->PtrComp->StringComp[2]", "(char ) ???"},
    });
}

TEST_F(UnreadableMemory, InWatchAndInspectLines)
{
    Run("W ?PtrGlb->PtrComp->PtrComp->IntComp");
    ASSERT_EQ(FillWatchList(), 1);
    EXPECT_STREQ(WatchLines.lines[0], " 1| (int )PtrGlb->PtrComp->PtrComp->IntComp = ???");

    Run("INS *PtrGlb->PtrComp->PtrComp");
    ASSERT_EQ(InspectTarget.kind, kInspectStructure);
    char line[kCaptureBufferSize];
    FormatStructFieldLine(line, &InspectTarget, 3);
    EXPECT_STREQ(line, "  (int )IntComp = ???");
    FormatStructFieldLine(line, &InspectTarget, 4);
    EXPECT_STREQ(line, "  (char [31])StringComp =  ???");

    Run("INS PtrGlb->PtrComp->PtrComp->StringComp");
    ASSERT_EQ(InspectTarget.kind, kInspectArray);
    FormatArrayElementLine(line, &InspectTarget, 1);
    EXPECT_STREQ(line, "  [1] = ???");
}

}   // namespace
