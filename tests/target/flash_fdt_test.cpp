// Flash device description files: what describes a device, what a file
// refuses, the order in which files are read, and the board's own file
// against the simulated device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/zxe4w32/flash_memory.h"
#include "target/flash_areas.h"
#include "temp_folder.h"

// Found by the vector comparisons below, beside FlashSectorPair itself.
static bool operator==(const FlashSectorPair& a, const FlashSectorPair& b)
{
    // Only size and count are compared. This lets EXPECT_EQ on vectors of pairs match them element
    // by element.
    return a.size == b.size && a.count == b.count;
}

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder. Write puts files into it, and Describe reads the whole
// folder for one device, so files from one test never reach another.
class FdtTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the line ends exactly as the test wrote them, so the CR, LF and CR LF
        // cases reach the reader unchanged. Writing the same name again replaces the earlier text.
        std::ofstream(directory_.Path() / name, std::ios::binary) << text;
    }
    bool Describe(const char* device, FlashDeviceDescription* out)
    {
        // Returns the reader's success. On failure the tests inspect what was refused through
        // FlashDeviceRefusal.
        return ReadFlashDeviceFiles(directory_.Name().c_str(), device, out);
    }

    TestTempFolder directory_{"veldrin-fdt"};
};

// A valid first line. The refusal cases show that trailing blanks or another version number after
// it make the whole file refused.
constexpr const char* kFormat = "FORMAT = FROM Data File Format 1.00\r\n";

// Copies only the first pairCount entries of the description's pair array into a vector.
std::vector<FlashSectorPair> Pairs(const FlashDeviceDescription& d) { return {d.pairs, d.pairs + d.pairCount}; }

TEST_F(FdtTest, ADeviceByItsNameOrAlias)
{
    // One file holds three devices. Keys match in any case ("name" in lowercase), a trailing //
    // comment is allowed, and ALIAS adds a second lookup name. The last device ends its ATYPE line
    // with a lone CR and its final line with no line end at all.
    Write("maker.fdt",
          std::string(kFormat) +
              "# devices of one maker\r\n"
              "NAME = MAKER, FIRST\r\nATYPE = 1\r\nSECTOR = 0x2000, 8\r\nSECTOR = 0x10000, 31\r\n"
              "name = maker, second   // a comment\r\n"
              "ALIAS = MAKER, SECOND-B\r\n"
              "ATYPE = 0x1001\r\nINFO = 16 Mbit, parameter blocks\r\nSECTOR = 65536, 32\r\n"
              "NAME = DOVAROVORAR, HIDDEN\r\nATYPE = 0\rSECTOR = 0x10000, 0");   // CR alone, none at the end
    FlashDeviceDescription d;
    // The device is looked up by the part after the comma, asked for in lowercase while the file
    // writes FIRST.
    ASSERT_TRUE(Describe("first", &d));
    EXPECT_EQ(d.atype, 1u);
    // largestSector is the biggest sector size among the pairs: of 0x2000 and 0x10000, it is
    // 0x10000.
    EXPECT_EQ(d.largestSector, 0x10000u);
    EXPECT_EQ(d.builtIn, 0u);
    EXPECT_EQ(Pairs(d), (std::vector<FlashSectorPair>{{0x2000, 8}, {0x10000, 31}}));
    // SECOND-B is only an alias, yet it yields the ATYPE and sectors of the device named SECOND.
    ASSERT_TRUE(Describe("SECOND-B", &d));
    EXPECT_EQ(d.atype, 0x1001u);
    // 65536, written in decimal in the file, equals 0x10000.
    EXPECT_EQ(Pairs(d), (std::vector<FlashSectorPair>{{0x10000, 32}}));
    ASSERT_TRUE(Describe("HIDDEN", &d));
    EXPECT_EQ(d.builtIn, 1u) << "a hidden device fills its open count as the built-in ones do";
    // A name found in no file gives false.
    EXPECT_FALSE(Describe("THIRD", &d));
}

// Lines end at CR, LF or CR LF, as an editor of either kind writes them.
TEST_F(FdtTest, LinesEndAtCrOrLfOrBoth)
{
    // The same file is written with each of the three line ends. SCOPED_TRACE shows which one a
    // failure came from.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        // The blank line after ATYPE is there so the refused line number below proves that blank
        // lines are counted.
        std::string text = std::string("FORMAT = FROM Data File Format 1.00") + end + "NAME = M, DEV" + end +
            "ATYPE = 1" + end + end + "SECTOR = 0x2000, 8" + end + "SECTOR = 0x10000, 7" + end;
        Write("dev.fdt", text);
        FlashDeviceDescription d;
        ASSERT_TRUE(Describe("DEV", &d));
        EXPECT_EQ(d.atype, 1u);
        EXPECT_EQ(Pairs(d), (std::vector<FlashSectorPair>{{0x2000, 8}, {0x10000, 7}}));

        // Appending an unknown key makes the whole file refused, so DEV is no longer found even
        // though its lines are unchanged.
        Write("dev.fdt", text + "SIZE = 4" + end);
        EXPECT_FALSE(Describe("DEV", &d));
        EXPECT_EQ(FlashDeviceRefusal().line, 7u) << "a blank line counts, CR LF is one end";
    }
}

struct RefusedCase {
    const char* name;
    std::string text;
    uint32_t line;   // of the refused line, 0 when the file is read to where it ends
    const char* key;
    // True only when the key itself is not one the reader knows, as opposed to a known key with a
    // bad value.
    bool unknownKey;
};

TEST_F(FdtTest, FilesThatDescribeNothing)
{
    const std::string device = "NAME = M, DEV\r\nATYPE = 0\r\nSECTOR = 0x10000, 4\r\n";
    std::string pairs;
    // This makes 129 pairs, one past what a device may hold. The refused line is 132: three lines
    // of FORMAT, NAME and ATYPE plus 129.
    for (int i = 0; i < 129; ++i)
        pairs += "SECTOR = 0x1000, 1\r\n";
    const RefusedCase cases[] = {
        {"FORMAT with trailing blanks", "FORMAT = FROM Data File Format 1.00  \r\n" + device, 1, "FORMAT", false},
        {"FORMAT not the first key line", device + kFormat + device, 1, "NAME", false},
        {"another format", "FORMAT = FROM Data File Format 2.00\r\n" + device, 1, "FORMAT", false},
        {"a key without '='", kFormat + std::string("NAME M, DEV\r\nATYPE = 0\r\nSECTOR = 0x10000, 4\r\n"), 2, "NAME",
         false},
        {"an unknown key", kFormat + device + "SIZE = 4\r\n", 5, "SIZE", true},
        {"a long unknown key, clipped between characters", kFormat + std::string(31, 'K') + "\x82\xA0" + "K = 1\r\n", 2,
         "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK", true},
        {"a bad number", kFormat + std::string("NAME = M, DEV\r\nATYPE = 0\r\nSECTOR = 0x1000G, 4\r\n"), 4, "SECTOR",
         false},
        {"a negative size", kFormat + std::string("NAME = M, DEV\r\nATYPE = 0\r\nSECTOR = -4096, 4\r\n"), 4, "SECTOR",
         false},
        {"ATYPE before the name", kFormat + std::string("ATYPE = 0\r\nNAME = M, DEV\r\nSECTOR = 0x10000, 4\r\n"), 0, "",
         false},
        {"129 sector pairs", kFormat + std::string("NAME = M, DEV\r\nATYPE = 0\r\n") + pairs, 132, "SECTOR", false},
        {"more than 32768 sectors",
         kFormat +
             std::string("NAME = M, DEV\r\nATYPE = 0\r\nSECTOR = 0x1000, 32768\r\n"
                         "SECTOR = 0x1000, 1\r\n"),
         5, "SECTOR", false},
        {"a line over 1024 bytes",
         kFormat + std::string("NAME = M, DEV\r\nATYPE = 0\r\nINFO = ") + std::string(1020, 'x') +
             "\r\nSECTOR = 0x10000, 4\r\n",
         0, "", false},
        {"a control byte before the sectors",
         kFormat + std::string("NAME = M, DEV\r\nATYPE = 0\r\n\x01") + "SECTOR = 0x10000, 4\r\n", 0, "", false},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write("dev.fdt", c.text);
        FlashDeviceDescription d;
        EXPECT_FALSE(Describe("DEV", &d));
        const FlashDeviceFileRefusal& refusal = FlashDeviceRefusal();
        EXPECT_EQ(refusal.path, c.line ? (directory_.Path() / "dev.fdt").string() : "");
        EXPECT_EQ(refusal.line, c.line);
        EXPECT_EQ(refusal.key, c.key);
        EXPECT_EQ(refusal.unknownKey, c.unknownKey);
    }
    // A byte that ends the file after the device still leaves it whole.
    Write("dev.fdt", kFormat + device + "\x01" + "NAME = M, OTHER\r\n");
    FlashDeviceDescription d;
    // The file ends at the control byte, and DEV, complete before it, is still described.
    EXPECT_TRUE(Describe("DEV", &d));
}

TEST_F(FdtTest, FilesAreReadInTheOrderOfTheirNames)
{
    // Several files for one device, made last to first: the directory's own
    // order is not theirs.
    for (int i = 8; i >= 1; --i)
        Write(std::string(1, static_cast<char>('a' + i)) + (i % 2 ? ".FDT" : ".fdt"),
              std::string(kFormat) + "NAME = M, DEV\r\nATYPE = 0\r\nSECTOR = 0x10000, " + std::to_string(i) + "\r\n");
    Write("a.txt", std::string(kFormat) + "NAME = M, OTHER\r\nATYPE = 0\r\nSECTOR = 0x10000, 1\r\n");
    Write("a.fdt", std::string(kFormat) + "SIZE = 4\r\n");
    FlashDeviceDescription d;
    // a.fdt sorts first and is refused, yet reading goes on to b.FDT. The extension matches in
    // either case.
    ASSERT_TRUE(Describe("DEV", &d));
    EXPECT_EQ(Pairs(d), (std::vector<FlashSectorPair>{{0x10000, 1}})) << "b.FDT, the first by name";
    EXPECT_EQ(FlashDeviceRefusal().path, "") << "a refused file before the one that describes the device";
    EXPECT_FALSE(Describe("OTHER", &d)) << "only .FDT files are read";
}

// The file shipped for the board describes the device the simulator has.
TEST(BoardFlashFile, DescribesTheSimulatedDevice)
{
    FlashDeviceDescription d;
    // Looked up by device name alone, without a test folder.
    ASSERT_TRUE(LookUpFlashDevice("VFL320B", &d));
    EXPECT_EQ(d.atype, zxe4w32::FlashMemory::kAreaType);
    uint64_t offset = 0;
    // The walk covers every sector of every pair in order. Each sector must start at the running
    // offset and have the pair's size, so a gap or overlap with the simulator's layout fails.
    for (const FlashSectorPair& pair : Pairs(d))
        for (uint32_t i = 0; i < pair.count; ++i, offset += pair.size) {
            uint64_t from = 0, length = 0;
            zxe4w32::FlashMemory::SectorAt(offset, &from, &length);
            ASSERT_EQ(from, offset);
            ASSERT_EQ(length, pair.size);
        }
    // The sum of all sectors must equal the simulated device's size, so the file describes neither
    // more nor less flash.
    EXPECT_EQ(offset, zxe4w32::FlashMemory::kSize);
}

}   // namespace
