// Flash records (data ids 22 to 26) and emulation ROM records (54, 55).
#include <cstring>

#include "zxe4w32/api_fixture.h"

namespace api_test {
namespace {

// Reads use this kseg1 address, while flash records take either it or the physical address
// 0x1FC00000.
constexpr uint32_t kFlash = 0xBFC00000;   // boot flash through kseg1

class FlashTest : public EmulatorTest {
protected:
    void SetUp() override
    {
        EmulatorTest::SetUp();
        // One 2 MB area of a 16-bit device on a 16-bit bus: 64 KB sectors.
        FlashAreaTable table{};
        table.count = 1;
        table.area[0] = {0, 0x1FC00000, 0x200000, 0, 2, 2, {}};
        ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_AREAS, &table, sizeof table), ZXE_OK);
    }
    // Preset to 99, a value none of the tests expect, so a status that is never written shows up
    // in the comparison.
    uint32_t Status()
    {
        uint32_t status = 99;
        EXPECT_EQ(ZxeGetDataEx(h, ZXE_DATA_FLASH_STATUS, &status, sizeof status), ZXE_OK);
        return status;
    }
    // Polls until the operation leaves busy; returns the final status and
    // how many busy polls it took.
    uint32_t Finish(int* busy)
    {
        uint32_t status;
        // Stops at the first status that is not busy, or after 100 busy polls so that a stuck
        // operation still returns; the tests expect 1 busy poll for a write, 3 for a sector erase
        // and 8 for a chip erase.
        for (*busy = 0; (status = Status()) == ZXE_FLASH_BUSY && *busy < 100; ++*busy) { }
        return status;
    }
    void Program(uint32_t address, const std::vector<uint8_t>& data)
    {
        ZxeFlashWrite record{};
        record.count = static_cast<uint32_t>(data.size());
        record.address = address;
        std::memcpy(record.data, data.data(), data.size());
        // The size is the 12-byte header plus the data bytes; RecordsAreChecked shows that a size
        // which disagrees with count is refused.
        ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_WRITE, &record, record.count + 12), ZXE_OK);
    }
    int Erase(uint32_t mode, uint32_t address)
    {
        // The tests use mode 0 for a chip erase and mode 1 for a sector erase; mode 2 is refused.
        ZxeFlashErase record{mode, 0, address};
        return ZxeSetDataEx(h, ZXE_DATA_FLASH_ERASE, &record, sizeof record);
    }
};

TEST_F(FlashTest, ProgramsOnlyThroughTheWriteRecord)
{
    // Erased flash reads as all ones.
    EXPECT_EQ(ReadWord(kFlash), 0xFFFFFFFFu);
    Program(0x1FC00000, {0x12, 0x34, 0x56, 0x78});
    int busy;
    EXPECT_EQ(Finish(&busy), ZXE_FLASH_DONE);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(ReadWord(kFlash), 0x12345678u);
    EXPECT_EQ(ReadWord(0x9FC00000), 0x12345678u);   // the same cells through kseg0
    // A plain memory write is refused with a warning and changes nothing.
    ZxeMemAddress a{4, 0, kFlash};
    uint8_t bytes[4] = {0, 0, 0, 0};
    uint32_t count = 4;
    EXPECT_EQ(ZxeWriteMemory(h, &a, &count, bytes), ZXE_WARN_FLASH_WRITE);
    EXPECT_EQ(ReadWord(kFlash), 0x12345678u);
}

TEST_F(FlashTest, ProgrammingAOneOverAZeroFails)
{
    // The second write needs bits that the first one cleared: 0x0F then 0xF0 leaves 0x0F & 0xF0 =
    // 0x00 and reports a failure.
    Program(kFlash, {0x0F});
    int busy;
    ASSERT_EQ(Finish(&busy), ZXE_FLASH_DONE);
    Program(kFlash, {0xF0});
    EXPECT_EQ(Finish(&busy), ZXE_FLASH_FAILED);
    EXPECT_EQ(ReadWord(kFlash) >> 24, 0x00u);   // bits only clear
    // The end record takes the failed status back to done.
    ZxeFlashEnd end{0, kFlash};
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_END, &end, sizeof end), ZXE_OK);
    EXPECT_EQ(Status(), ZXE_FLASH_DONE);
}

TEST_F(FlashTest, ChipEraseClearsTheWholeArea)
{
    // Writes mark both the first byte and the last word of the 2 MB area, while the erase is
    // addressed to the middle of the area.
    Program(0x1FC00000, {0});
    Program(0x1FDFFFFC, {0, 0, 0, 0});
    int busy;
    ASSERT_EQ(Finish(&busy), ZXE_FLASH_DONE);
    ASSERT_EQ(Erase(0, kFlash + 0x100), ZXE_OK);
    EXPECT_EQ(Finish(&busy), ZXE_FLASH_DONE);
    EXPECT_EQ(busy, 8);
    EXPECT_EQ(ReadWord(kFlash), 0xFFFFFFFFu);
    EXPECT_EQ(ReadWord(0xBFDFFFFC), 0xFFFFFFFFu);
}

// A sector erase clears exactly the device sector that holds the address:
// eight 4 KB sectors, one of 32 KB, then 64 KB ones.
struct SectorCase {
    uint32_t offset;         // erase address from the flash start
    uint32_t from, length;   // the sector expected erased
};

class SectorEraseTest : public FlashTest, public ::testing::WithParamInterface<SectorCase> { };

TEST_P(SectorEraseTest, ClearsTheDeviceSectorHoldingTheAddress)
{
    const SectorCase& c = GetParam();
    FlashAreaTable table{};
    table.count = 1;
    // A 4 MB area replaces the one from SetUp so that the last case, at 0x3E0000, lies inside it.
    table.area[0] = {0, 0x1FC00000, 0x400000, 0, 2, 2, {}};
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_AREAS, &table, sizeof table), ZXE_OK);
    const uint32_t end = c.from + c.length;
    // The sector's first and last words and the word just past it are zeroed, plus the word just
    // before it when one exists; after the erase only the inside must read as ones, which proves
    // both edges. For offset 0x12345 the sector is 0x10000 to 0x20000.
    for (uint32_t at : {c.from, end - 4, end})
        Program(0x1FC00000 + at, {0, 0, 0, 0});
    if (c.from)
        Program(0x1FC00000 + c.from - 4, {0, 0, 0, 0});
    int busy;
    ASSERT_EQ(Finish(&busy), ZXE_FLASH_DONE);
    ASSERT_EQ(Erase(1, 0x1FC00000 + c.offset), ZXE_OK);
    EXPECT_EQ(Finish(&busy), ZXE_FLASH_DONE);
    EXPECT_EQ(busy, 3);
    EXPECT_EQ(ReadWord(kFlash + c.from), 0xFFFFFFFFu);
    EXPECT_EQ(ReadWord(kFlash + end - 4), 0xFFFFFFFFu);
    EXPECT_EQ(ReadWord(kFlash + end), 0u);
    if (c.from) {
        EXPECT_EQ(ReadWord(kFlash + c.from - 4), 0u);
    }
}

// 0x1FFF falls in the second 4 KB sector, 0x8000 to 0xFFFF in the single 32 KB one, and higher
// offsets in aligned 64 KB sectors.
INSTANTIATE_TEST_SUITE_P(Layout, SectorEraseTest,
                         ::testing::Values(SectorCase{0x0000, 0x0000, 0x1000}, SectorCase{0x1FFF, 0x1000, 0x1000},
                                           SectorCase{0x7FFF, 0x7000, 0x1000}, SectorCase{0x8000, 0x8000, 0x8000},
                                           SectorCase{0xFFFF, 0x8000, 0x8000}, SectorCase{0x12345, 0x10000, 0x10000},
                                           SectorCase{0x3E0001, 0x3E0000, 0x10000}));

// An area that says another command set or wiring than the device has:
// the device does not answer, the operation fails and nothing changes.
TEST_F(FlashTest, AnAreaThatDoesNotMatchTheWiringFails)
{
    // Only the first byte is written, so the word reads 0x12FFFFFF as long as nothing later takes
    // effect.
    Program(kFlash, {0x12});
    int busy;
    ASSERT_EQ(Finish(&busy), ZXE_FLASH_DONE);
    // Each area differs from SetUp's in one field: the first, the bus width of 4, or the device
    // width of 1.
    const ZxeFlashArea wrong[] = {{1, 0x1FC00000, 0x200000, 0, 2, 2, {}},
                                  {0, 0x1FC00000, 0x200000, 0, 2, 4, {}},
                                  {0, 0x1FC00000, 0x200000, 0, 1, 2, {}}};
    for (const ZxeFlashArea& area : wrong) {
        FlashAreaTable table{};
        table.count = 1;
        table.area[0] = area;
        ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_AREAS, &table, sizeof table), ZXE_OK);
        Program(kFlash + 4, {0});
        EXPECT_EQ(Finish(&busy), ZXE_FLASH_FAILED) << area.atype << " " << area.deviceWidth << " " << area.busWidth;
        ASSERT_EQ(Erase(1, kFlash), ZXE_OK);
        EXPECT_EQ(Finish(&busy), ZXE_FLASH_FAILED);
        // The first byte survives and the next word still reads as ones, so neither the write nor
        // the erase changed anything.
        EXPECT_EQ(ReadWord(kFlash), 0x12FFFFFFu);
        EXPECT_EQ(ReadWord(kFlash + 4), 0xFFFFFFFFu);
    }
}

TEST_F(FlashTest, ChipEraseClearsTheWholeDevice)
{
    FlashAreaTable table{};
    table.count = 2;
    // Two adjacent 2 MB areas cover 0x1FC00000 to 0x1FFFFFFF.
    table.area[0] = {0, 0x1FC00000, 0x200000, 0, 2, 2, {}};
    table.area[1] = {0, 0x1FE00000, 0x200000, 0, 2, 2, {}};
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_AREAS, &table, sizeof table), ZXE_OK);
    Program(0x1FFFFFFC, {0, 0, 0, 0});
    int busy;
    ASSERT_EQ(Finish(&busy), ZXE_FLASH_DONE);
    // The erase is addressed to the first area, yet the word written in the second one must read
    // as ones afterwards.
    ASSERT_EQ(Erase(0, kFlash), ZXE_OK);
    EXPECT_EQ(Finish(&busy), ZXE_FLASH_DONE);
    EXPECT_EQ(ReadWord(0xBFFFFFFC), 0xFFFFFFFFu) << "the chip, not only the first area";
}

TEST_F(FlashTest, OperationsOutsideTheAreasFail)
{
    // 0x1FE00000 is the first byte past the 2 MB area from SetUp.
    Program(0x1FE00000, {0});   // flash, but beyond the 2 MB area
    int busy;
    EXPECT_EQ(Finish(&busy), ZXE_FLASH_FAILED);
    EXPECT_EQ(ReadWord(0xBFE00000), 0xFFFFFFFFu);
    ASSERT_EQ(Erase(1, 0x00100000), ZXE_OK);
    EXPECT_EQ(Finish(&busy), ZXE_FLASH_FAILED);
}

TEST_F(FlashTest, RecordsAreChecked)
{
    ZxeFlashWrite record{};
    // A count of 1025 is refused even though the size matches an empty data part.
    record.count = 1025;
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_WRITE, &record, 12), ZXE_ERR_PARAM);
    record.count = 4;
    // For count 4 the matching size would be 16, so 15 is refused.
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_WRITE, &record, 15), ZXE_ERR_PARAM);
    EXPECT_EQ(Erase(2, kFlash), ZXE_ERR_PARAM);
    FlashAreaTable table{};
    table.count = 1;
    table.area[0] = {0, 0x1FC00000, 0x800000, 0, 2, 2, {}};   // larger than the flash
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_AREAS, &table, sizeof table), ZXE_ERR_FLASH_AREA);
    table.area[0] = {0, 0x1FC00000, 0x10000, 0, 4, 2, {}};   // device wider than the bus
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_AREAS, &table, sizeof table), ZXE_ERR_FLASH_AREA);
    table.count = 2;
    table.area[0] = {0, 0x1FC00000, 0x20000, 0, 2, 2, {}};
    table.area[1] = {0, 0x1FC10000, 0x20000, 0, 2, 2, {}};   // overlaps the first
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_FLASH_AREAS, &table, sizeof table), ZXE_ERR_FLASH_AREA);
    FlashAreaTable kept{};
    // A size of 0 is accepted when reading the table back.
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_FLASH_AREAS, &kept, 0), ZXE_OK);
    EXPECT_EQ(kept.count, 1u);   // the table of SetUp stays
    // None of the refused tables replaced the one from SetUp.
    EXPECT_EQ(kept.area[0].size, 0x200000u);
}

TEST_F(EmulatorTest, EmulationRomStandsInForTheBootFlash)
{
    ZxeRomProbeInfo probe{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_ROM_PROBE, &probe, sizeof probe), ZXE_OK);
    // The probe reports two ROM entries; an entry starts out empty, with length 0.
    EXPECT_EQ(probe.count, 2);
    ZxeRomEntry entry{};
    entry.romNumber = 1;
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_ROM_ENTRY, &entry, sizeof entry), ZXE_OK);
    EXPECT_EQ(entry.length, 0u);
    entry.start = 0x1FC00000;
    entry.length = 0x10000;
    entry.sizeIndex = 4;
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_ROM_ENTRY, &entry, sizeof entry), ZXE_OK);
    // With the entry in place a plain memory write is accepted and reads back, unlike the refused
    // write to flash in the first test.
    WriteWords(kFlash, {0x24090007});   // now written: emulation memory, not flash
    EXPECT_EQ(ReadWord(kFlash), 0x24090007u);
    entry.length = 0;
    ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_ROM_ENTRY, &entry, sizeof entry), ZXE_OK);
    // Setting the length back to 0 removes the overlay, so the erased flash shows through again.
    EXPECT_EQ(ReadWord(kFlash), 0xFFFFFFFFu);
    entry.romNumber = 3;
    // Entry 3 lies beyond the two entries the probe reports and is refused.
    EXPECT_EQ(ZxeGetDataEx(h, ZXE_DATA_ROM_ENTRY, &entry, sizeof entry), ZXE_ERR_ROM_ENTRY);
    entry = {};
    entry.romNumber = 2;
    entry.start = 0x80000000;   // RAM cannot be overlaid
    entry.length = 0x1000;
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_ROM_ENTRY, &entry, sizeof entry), ZXE_ERR_ROM_ENTRY);
}

}   // namespace
}   // namespace api_test
