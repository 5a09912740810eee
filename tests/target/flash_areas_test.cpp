// Flash areas from the configuration file: the layouts of the built-in
// devices, of the board's description file and of FLASH_MEM2 lists, the
// lines refused, the table kept at INIT, and a table the emulator refuses.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "target/config_file.h"
#include "target/flash_internal.h"
#include "temp_folder.h"

namespace {

// `count` sectors of `size` bytes, as the area lays them out.
struct SectorRun {
    uint32_t size, count;
    bool operator==(const SectorRun&) const = default;
};

class FlashAreaTest : public ConfigFileFixture {
protected:
    void SetUp() override
    {
        ConfigFileFixture::SetUp();
        ResetFlashAreas();
    }
    void TearDown() override
    {
        FreeFlashBuffers();
        ConfigFileFixture::TearDown();
    }

    // The sectors of area n, merged into runs of one size.
    static std::vector<SectorRun> Layout(int area)
    {
        CreateFlashBuffers();
        std::vector<SectorRun> runs;
        FlashSector sector;
        for (uint32_t n = 0; FlashSectorByNumber(area, n, &sector); ++n) {
            if (runs.empty() || runs.back().size != sector.size)
                runs.push_back({sector.size, 0});
            ++runs.back().count;
        }
        return runs;
    }
};

struct LayoutCase {
    const char* line;
    uint32_t atype, start, size, deviceWidth, busWidth;
    std::vector<SectorRun> sectors;
};

TEST_F(FlashAreaTest, LinesGiveTheAreaAndItsSectors)
{
    const LayoutCase cases[] = {
        {"FLASH_MEM 1FC00000,1FDFFFFF,BOTTOM,16",
         0,
         0x1FC00000,
         0x200000,
         2,
         2,
         {{0x4000, 1}, {0x2000, 2}, {0x8000, 1}, {0x10000, 31}}},
        {"FLASH_MEM 1FC00000,1FDFFFFF,top,16",
         0,
         0x1FC00000,
         0x200000,
         2,
         2,
         {{0x10000, 31}, {0x8000, 1}, {0x2000, 2}, {0x4000, 1}}},
        // Two 16-bit devices side by side: every sector twice as large.
        {"FLASH_MEM 1FC00000,1FFFFFFF,I32_BOTTOM,32,16", 1, 0x1FC00000, 0x400000, 2, 4, {{0x4000, 8}, {0x20000, 31}}},
        {"FLASH_MEM 1FC00000,1FC3FFFF,I128_NO,8", 1, 0x1FC00000, 0x40000, 1, 1, {{0x40000, 1}}},
        // The board's own device, described by the file shipped in FROM.
        {"FLASH_MEM BFC00000,BFFFFFFF,VFL320B,16",
         0,
         0xBFC00000,
         0x400000,
         2,
         2,
         {{0x1000, 8}, {0x8000, 1}, {0x10000, 63}}},
        {"FLASH_MEM2 1FC00000,1001,2000:8,10000:7,16", 0x1001, 0x1FC00000, 0x80000, 2, 2, {{0x2000, 8}, {0x10000, 7}}},
        {"FLASH_MEM2 1FC00000,0,800:4,32,8", 0, 0x1FC00000, 0x8000, 1, 4, {{0x2000, 4}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.line);
        ResetFlashAreas();
        ASSERT_EQ(Read(std::string(c.line) + "\r\n"), "");
        ASSERT_EQ(FlashAreas.count, 1u);
        const ZxeFlashArea& a = FlashAreas.area[0];
        EXPECT_EQ(a.atype, c.atype);
        EXPECT_EQ(a.start, c.start);
        EXPECT_EQ(a.size, c.size);
        EXPECT_EQ(a.deviceWidth, c.deviceWidth);
        EXPECT_EQ(a.busWidth, c.busWidth);
        EXPECT_EQ(FlashSectorTables[0].chipErase, c.atype == 0 ? 1u : 0u);
        EXPECT_EQ(Layout(0), c.sectors);
    }
}

TEST_F(FlashAreaTest, BadLinesAreShownAndDeclareNothing)
{
    const std::string bad = "Wrong configuration file(RVDVR4120T.CFG) format\nRVDVR4120T.CFG:";
    const std::string first = "FLASH_MEM 1FC00000,1FC3FFFF,NO,16\r\n";
    const char* lines[] = {
        "FLASH_MEM 1FC40000,1FC7FFFF,NOSUCH,16",   // no such device
        "FLASH_MEM 1FC40000,1FC7FFFF,NO,12",       // no such bus
        "FLASH_MEM 1FC40000,1FC7FFFF,NO,32,32",    // a 32-bit device
        "FLASH_MEM 1FC40000,1FC7FFFF,NO,8,16",     // device wider than the bus
        "FLASH_MEM 1FC40000,1FC40000,NO,16",       // start not below end
        "FLASH_MEM 1FC48000,1FC57FFF,NO,16",       // start not on a 64 KB sector
        "FLASH_MEM 1FC40000,1FC407FF,NO,16",       // size not a multiple of 4 KB
        "FLASH_MEM 1FC50000,1FC6FFFF,NO,16",       // start not a multiple of the size
        "FLASH_MEM 1FC20000,1FC3FFFF,NO,16",       // inside the first area
        "FLASH_MEM 1F800000,1FFFFFFF,NO,16",       // around the first area
        "FLASH_MEM 0,FFFFFFFF,NO,32",              // 4 GB does not fit the area's size
        "FLASH_MEM2 F0000000,0,10000:4097,16",     // past the end of the address space
        "FLASH_MEM2 00000000,0,80000:8192,16",     // 4 GB: wraps a 32-bit size to 0
        "FLASH_MEM2 00000000,1,1000:32769,8",      // more sectors than can be tracked
        "FLASH_MEM2 1FC40000,0,16",                // no sector list
        "FLASH_MEM2 1FC40000,0,0:4,16",            // a sector of no size
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        ResetFlashAreas();
        EXPECT_EQ(Read(first + line + "\r\n"), bad + line);
        EXPECT_EQ(FlashAreas.count, 1u);
    }
    const std::string name(129, 'N');
    ResetFlashAreas();
    EXPECT_NE(Read("FLASH_MEM 1FC40000,1FC7FFFF," + name + ",16\r\n"), "") << "a name over 128 characters";
    EXPECT_EQ(FlashAreas.count, 0u);
}

// A FLASH_MEM line whose device a description file was refused for says
// where that file went wrong; a line refused before its device is looked
// up says nothing of an earlier look-up.
TEST_F(FlashAreaTest, ARefusedDeviceFileIsNamedWithItsLineAndKey)
{
    const std::string bad = "Wrong configuration file(RVDVR4120T.CFG) format\nRVDVR4120T.CFG:";
    const std::string line = "FLASH_MEM 1FC00000,1FC3FFFF,DEV,16";
    TestTempFolder folder("veldrin-fdt");
    const std::string file = (folder.Path() / "dev.fdt").string();
    struct Case {
        const char* text;
        std::string note;
    };
    const Case cases[] = {
        {"FORMAT = FROM Data File Format 1.00\nNAME = M, DEV\nSIZE = 4\n", " line 3: unknown key SIZE"},
        {"FORMAT = FROM Data File Format 1.00\nNAME = M, DEV\nATYPE = x\n", " line 3: bad ATYPE line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file, std::ios::binary) << c.text;
        FlashDeviceDescription d;
        ASSERT_FALSE(ReadFlashDeviceFiles(folder.Name().c_str(), "DEV", &d));
        Boxes().clear();
        ConfigBadLineMessage(line.c_str(), KeyFlashMem, 1);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, bad + line + "\nFlash device file " + file + c.note);
    }
    EXPECT_EQ(Read("FLASH_MEM 1FC40000,1FC7FFFF,NO,12\r\n"), bad + "FLASH_MEM 1FC40000,1FC7FFFF,NO,12");
}

TEST_F(FlashAreaTest, EightAreasAtMost)
{
    std::string lines;
    for (uint32_t i = 0; i < 8; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "FLASH_MEM %08X,%08X,NO,16\r\n", 0x1FC00000 + i * 0x10000,
                      0x1FC0FFFF + i * 0x10000);
        lines += line;
    }
    EXPECT_EQ(Read(lines), "");
    EXPECT_EQ(FlashAreas.count, 8u);
    ResetFlashAreas();
    EXPECT_NE(Read(lines + "FLASH_MEM 1FD00000,1FD0FFFF,NO,16\r\n"), "");
}

TEST_F(FlashAreaTest, InitKeepsTheAreasTheEmulatorWasGiven)
{
    PrivateDirectory::WriteConfig("FLASH_MEM BFC00000,BFFFFFFF,VFL320B,16\r\n");
    InitTargetEnvironment(0);
    ASSERT_EQ(FatalExitFlags, 0);
    ASSERT_EQ(FlashAreas.count, 1u);
    FlashAreaTable given{};
    ASSERT_EQ(ZxeBinding::GetDataEx(ZXE_DATA_FLASH_AREAS, &given, sizeof given), ZXE_OK);
    EXPECT_EQ(given.count, 1u);
    EXPECT_EQ(given.area[0].start, 0xBFC00000u);

    PrivateDirectory::WriteConfig("FLASH_MEM2 1FC00000,0,10000:4,16\r\n");
    InitTargetEnvironment(1);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(FlashAreas.count, 1u);
    EXPECT_EQ(FlashAreas.area[0].start, 0xBFC00000u) << "the lines of INIT are passed over";
    EXPECT_EQ(FlashStateOf(0xBFC00000), kFlashInArea);
}

int RefuseTheAreas(EmulatorHandle handle, uint32_t id, const void* buffer, uint32_t size)
{
    return id == ZXE_DATA_FLASH_AREAS ? ZXE_ERR_FLASH_AREA : ZxeSetDataEx(handle, id, buffer, size);
}

TEST_F(FlashAreaTest, AnAreaTableTheEmulatorRefusesIsReported)
{
    PrivateDirectory::WriteConfig("FLASH_MEM BFC00000,BFFFFFFF,VFL320B,16\r\n");
    ZxeLibrary.SetDataEx = RefuseTheAreas;
    InitTargetEnvironment(0);
    ASSERT_EQ(Boxes().size(), 1u);
    // The emulator's text: ﾌﾗｯｼｭ領域またはﾌﾗｯｼｭの設定が不正です
    EXPECT_EQ(Boxes()[0].text,
              "The emulator refused the flash memory areas (FLASH_MEM)\n"
              "\xCC\xD7\xAF\xBC\xAD\x97\xCC\x88\xE6\x82\xDC\x82\xBD\x82\xCD\xCC\xD7\xAF\xBC\xAD\x82\xCC\x90\xDD\x92\xE8"
              "\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7");
    EXPECT_EQ(FatalExitFlags, 1) << "at start-up, as any other fault of the configuration";
    EXPECT_EQ(FlashAreas.count, 0u);
    EXPECT_EQ(FlashStateOf(0xBFC00000), 0) << "no area is left that the emulator does not know";
}

}   // namespace
