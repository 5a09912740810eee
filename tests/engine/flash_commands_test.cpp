// The demo board's boot flash through the write-back buffer, typed into a
// running engine: writes by F, M and A, their Dirty sectors read back from
// the copy, the flush by ZF F, by G and after the block commands, ZF's other
// forms, and INIT, which asks before it throws Dirty sectors away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter_fixture.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Bytes = std::vector<uint8_t>;

// Tests add offsets to this base. The first eight 4 KB sectors cover 0x0000-0x7FFF, so sector 8
// (32 KB) is 0x8000-0xFFFF, sector 9 starts at 0x10000, and sector 71 is 0x3F0000-0x3FFFFF, as the
// ZF S rows below expect.
constexpr uint32_t kFlash = 0xBFC00000;   // the demo's flash area: 8 x 4 KB, 32 KB, 63 x 64 KB
// RAM base outside the flash area, used to stage the bytes M copies and the word the G test places
// in RAM.
constexpr uint32_t kRam = 0x80000000;

// Fixture that adds flash helpers to EngineSession: tests type commands through Run and compare
// what the debugger shows with what the simulated flash holds.
class FlashCommandTest : public EngineSession {
protected:
    // What the simulated flash holds, read past the buffer.
    static Bytes OnFlash(uint32_t address, uint16_t count)
    {
        Bytes bytes(count);
        // EmuReadBlock reads the emulator memory itself, so a Dirty sector still shows its old
        // flash bytes here, unlike Shown.
        EmuReadBlock(bytes.data(), address, count);
        return bytes;
    }
    // What the debugger shows: the copy for Dirty sectors.
    static Bytes Shown(uint32_t address, uint16_t count)
    {
        Bytes bytes(count);
        // ReadTargetBlock goes through the memory layer, which the tests expect to return the
        // buffer copy for a Dirty sector.
        ReadTargetBlock(bytes.data(), address, count);
        return bytes;
    }
    // Erased flash holds 0xFF in each byte, the value untouched bytes are compared with.
    static Bytes Erased(uint16_t count) { return Bytes(count, 0xFF); }
    // Builds one row of the ZF S table as the tests match it, e.g. SectorLine(8, 0xBFC08000,
    // 0xBFC0FFFF, "Valid") gives "   8 , BFC08000-BFC0FFFF , Valid", the range inclusive.
    static std::string SectorLine(unsigned n, uint32_t from, uint32_t to, const char* state)
    {
        // The longest row is 1+3+3+17+3+7 = 34 characters plus the NUL, well inside 64.
        char text[64];
        std::snprintf(text, sizeof text, " %3u , %08X-%08X , %s", n, from, to, state);
        return text;
    }
    // Assembles one instruction word at the address, as a user would.
    void Assemble(uint32_t address, const std::string& instruction)
    {
        char command[32];
        // "A address" opens assembly at the address, the instruction follows as its input line,
        // and "." closes it; the three Runs must come in this order.
        std::snprintf(command, sizeof command, "A %08X", address);
        Run(command);
        Run(instruction);
        Run(".");
    }
};

// Whole Dirty life cycle of sector 0: the copy holds the word, the flash stays 0xFF until ZF F,
// then the sector reads back Valid with nothing left Dirty.
TEST_F(FlashCommandTest, AnAssembledWordIsDirtyAndShownFromTheCopyUntilZfFlushes)
{
    Assemble(kFlash + 0x100, "break 7");
    EXPECT_EQ(FlashStateOf(kFlash + 0x100), kFlashDirty);
    // Shown reads the buffer copy, so the assembled bytes appear although the flash is still
    // erased.
    EXPECT_EQ(Shown(kFlash + 0x100, 4), (Bytes{0x00, 0x07, 0x00, 0x0D}));
    EXPECT_EQ(OnFlash(kFlash + 0x100, 4), Erased(4)) << "nothing reaches the flash before the flush";
    // The D dump reads through the same copy.
    EXPECT_THAT(Run("D BFC00100,BFC00103"), HasSubstr("BFC00100  00 07 00 0D"));
    // BFC00100 lies in sector 0, BFC00000-BFC00FFF, one of the 4 KB sectors.
    EXPECT_THAT(Run("ZF S,BFC00100"), HasSubstr(SectorLine(0, kFlash, kFlash + 0xFFF, "Dirty")));
    EXPECT_EQ(AnyDirtyFlashSector(), 1);

    // ZF F erases each Dirty sector before writing it, and reports both steps with the sector's
    // range.
    const std::string out = Run("ZF F");
    EXPECT_THAT(out, HasSubstr("Flash ROM [BFC00000-BFC00FFF] Sect.Erase. Please wait."));
    EXPECT_THAT(out, HasSubstr("Flash ROM [BFC00000-BFC00FFF] Sect.Write. Complete."));
    EXPECT_EQ(OnFlash(kFlash + 0x100, 4), (Bytes{0x00, 0x07, 0x00, 0x0D}));
    EXPECT_EQ(FlashStateOf(kFlash + 0x100), kFlashInArea + 1) << "Valid: the same as the flash";
    EXPECT_EQ(AnyDirtyFlashSector(), 0);
}

// F and M write through the buffer but program the sectors they touched when the command ends, so
// no sector stays Dirty.
TEST_F(FlashCommandTest, FillAndMoveAreProgrammedWhenTheyEnd)
{
    // Across the 4 KB sector boundary at BFC01000: both sectors change.
    Run("F BFC00FF0,BFC0100F,5A");
    // The 32 bytes BFC00FF0-BFC0100F fall 16 and 16 into sectors 0 and 1.
    EXPECT_EQ(OnFlash(kFlash + 0xFF0, 32), Bytes(32, 0x5A));
    // The bytes just below and just above the range stay 0xFF: programming a sector writes back
    // its other bytes unchanged.
    EXPECT_EQ(OnFlash(kFlash + 0xFE0, 16), Erased(16));
    EXPECT_EQ(OnFlash(kFlash + 0x1010, 16), Erased(16));
    EXPECT_EQ(AnyDirtyFlashSector(), 0);

    Bytes pattern{1, 2, 3, 4, 5, 6, 7, 8};
    // The pattern is staged in RAM as M's source. M copies 80000100-80000107 to BFC20004, inside
    // sector 10, BFC20000-BFC2FFFF.
    WriteTargetBlock(pattern.data(), kRam + 0x100, 8);
    Run("M 80000100,80000107,BFC20004");
    EXPECT_EQ(OnFlash(kFlash + 0x20004, 8), pattern);
    // Changing programmed bytes needs the erase of their sector: 5A to A5
    // sets bits again.
    Run("F BFC00FF8,BFC00FFF,A5");
    // Only BFC00FF8-BFC00FFF change. The lower eight bytes of the same sector come back as 5A
    // after the sector is erased and rewritten.
    EXPECT_EQ(OnFlash(kFlash + 0xFF0, 16),
              (Bytes{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5}));
    EXPECT_EQ(OnFlash(kFlash + 0x1000, 4), Bytes(4, 0x5A)) << "the next sector keeps its bytes";
}

// E flushes nothing: the sector's state is the write's own.
TEST_F(FlashCommandTest, WritingTheValueTheFlashHoldsLeavesTheSectorValid)
{
    // The four bytes FF equal what the erased flash already holds, so sector 8 stays Valid.
    Run("E BFC08000,FF,FF,FF,FF");
    EXPECT_THAT(Run("ZF S,BFC08000"), HasSubstr(SectorLine(8, kFlash + 0x8000, kFlash + 0xFFFF, "Valid")));
    EXPECT_EQ(AnyDirtyFlashSector(), 0);
    // With nothing Dirty, ZF F has no sector to erase.
    EXPECT_THAT(Run("ZF F"), Not(HasSubstr("Sect.Erase")));
}

TEST_F(FlashCommandTest, GoProgramsTheDirtySectorsBeforeTheTargetStarts)
{
    // The same bytes are put at kRam and expected on the flash after G, so one comparison covers
    // both.
    Bytes breakWord{0x00, 0x07, 0x00, 0x0D};
    WriteTargetBlock(breakWord.data(), kRam, 4);
    // BFC10000 is the start of sector 9, the first 64 KB sector.
    Assemble(kFlash + 0x10000, "break 7");
    // If the assembly left nothing Dirty, the checks after G would prove nothing, so the test
    // stops here.
    ASSERT_EQ(AnyDirtyFlashSector(), 1);
    // G programs the Dirty sector before the target runs.
    Run("G");
    EXPECT_EQ(OnFlash(kFlash + 0x10000, 4), breakWord);
    EXPECT_EQ(AnyDirtyFlashSector(), 0);
}

TEST_F(FlashCommandTest, StatusClearAndChipErase)
{
    // F programs sector 0 at once (Valid), the assembled nop leaves sector 8 Dirty, and the
    // untouched sector 1 is listed Invalid.
    Run("F BFC00000,BFC0000F,12");
    Assemble(kFlash + 0x9000, "nop");
    // ZF S without an address lists all sectors, 0 to 71, over BFC00000-BFFFFFFF.
    const std::string status = Run("ZF S");
    EXPECT_THAT(status, HasSubstr("=== Flash ROM status / Address:BFC00000 - BFFFFFFF"));
    EXPECT_THAT(status, HasSubstr(SectorLine(0, kFlash, kFlash + 0xFFF, "Valid")));
    EXPECT_THAT(status, HasSubstr(SectorLine(1, kFlash + 0x1000, kFlash + 0x1FFF, "Invalid")));
    EXPECT_THAT(status, HasSubstr(SectorLine(8, kFlash + 0x8000, kFlash + 0xFFFF, "Dirty")));
    EXPECT_THAT(status, HasSubstr(SectorLine(71, kFlash + 0x3F0000, kFlash + 0x3FFFFF, "Invalid")));

    // ZF C with an address clears the buffer of the sector holding it: BFC09000 falls in sector 8,
    // BFC08000-BFC0FFFF.
    EXPECT_THAT(Run("ZF C,BFC09000"), HasSubstr("Flash ROM [BFC08000-BFC0FFFF] Buffer clear Complete."));
    EXPECT_EQ(AnyDirtyFlashSector(), 0) << "the cleared sector's change is gone";
    // With its change dropped, the sector is shown from the flash again, which is still erased.
    EXPECT_EQ(Shown(kFlash + 0x9000, 4), Erased(4));

    // Cleared so the count below sees only the requests the chip erase makes.
    ui_.ClearRequests();
    // ZF E with an address in the area erases the whole chip, BFC00000-BFFFFFFF.
    const std::string erase = Run("ZF E,BFC00000");
    EXPECT_EQ(ui_.CountRequests(RequestRefresh), 1) << "the data windows show the erased flash";
    EXPECT_THAT(erase, HasSubstr("Flash ROM [BFC00000-BFFFFFFF] CHIP-Erase. Please wait."));
    EXPECT_THAT(erase, HasSubstr("Flash ROM [BFC00000-BFFFFFFF] CHIP-Erase. Complete."));
    // The 12 bytes F programmed at BFC00000 are gone.
    EXPECT_EQ(OnFlash(kFlash, 16), Erased(16));
    // ZF C without an address clears the buffers of all sectors.
    EXPECT_THAT(Run("ZF C"), HasSubstr("Flash ROM buffer all clear!"));
}

// One refused command and a text its output must contain.
struct RefusalCase {
    const char* command;
    std::string text;
};

TEST_F(FlashCommandTest, RefusalsSayWhy)
{
    // ZF E needs an address, a RAM address gives the flash address error for E, S and C, an
    // unknown ZF letter is a format error, and ZX is an unknown command.
    const RefusalCase cases[] = {
        {"ZF E", Message(kMessageBadAddress)},         {"ZF E,80000000", "Flash ROM Address Error!"},
        {"ZF S,80000000", "Flash ROM Address Error!"}, {"ZF C,80000000", "Flash ROM Address Error!"},
        {"ZF X", Message(kMessageBadFormat)},          {"ZX", Message(kMessageCommandError)},
    };
    for (const RefusalCase& c : cases) {
        // Names the command in any failure from this pass of the loop.
        SCOPED_TRACE(c.command);
        EXPECT_THAT(Run(c.command), HasSubstr(c.text));
    }
    // ZF alone prints its usage lines.
    EXPECT_THAT(Run("ZF"), HasSubstr("ZF Stat[,adr]\t... Flash ROM Staus display"));
}

TEST_F(FlashCommandTest, InitAsksBeforeItThrowsDirtySectorsAway)
{
    // BFC00020 is in sector 0, which becomes Dirty.
    Assemble(kFlash + 0x20, "nop");
    // With a Dirty sector, INIT asks and then waits for the answer as a typed key.
    EXPECT_THAT(Run("INIT"), HasSubstr("(Y/N)"));
    ui_.TypeChar('n');
    EXPECT_EQ(FlashStateOf(kFlash + 0x20), kFlashDirty) << "N keeps the buffer";
    Run("INIT");
    // Y discards the buffer, so Shown reads the erased flash again.
    ui_.TypeChar('Y');
    EXPECT_EQ(AnyDirtyFlashSector(), 0);
    EXPECT_EQ(Shown(kFlash + 0x20, 4), Erased(4)) << "the change was thrown away";
    EXPECT_THAT(Run("INIT"), Not(HasSubstr("(Y/N)"))) << "nothing Dirty: no question";
}

}   // namespace
