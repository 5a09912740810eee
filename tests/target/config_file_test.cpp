// The configuration file: its line rules, each key, the target's identity
// and the messages, read against the simulator from a private directory.
#include <memory>
#include <string>

#include "config_fixture.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "target/config_file.h"
#include "target/memory_layer.h"

// Found by the vector comparisons below, beside MapRange itself.
static bool operator==(const MapRange& a, const MapRange& b) { return a.start == b.start && a.end == b.end; }

namespace {

// The fixed head of every format-error box. The offending line follows it, as the cases below add
// it.
const std::string kBadLine = "Wrong configuration file(RVDVR4120T.CFG) format\nRVDVR4120T.CFG:";

class ConfigFileTest : public ConfigFileFixture {
protected:
    // Each range takes two words, so half of MemoryMapWords is the range count. For example, 40
    // words are 20 ranges.
    static std::vector<MapRange> Map() { return {MemoryMap, MemoryMap + MemoryMapWords / 2}; }
};

struct LineCase {
    const char* name;
    std::string text;
    std::vector<MapRange> map;
};

TEST_F(ConfigFileTest, LinesGiveTheMap)
{
    // A file with no MAP line leaves one range over the whole 32-bit space.
    const std::vector<MapRange> whole = {{0, 0xFFFFFFFF}};
    const LineCase cases[] = {
        {"comments and blanks only", "; board\r\n\r\n   \t\r\n;MAP 0,1\r\n", whole},
        {"lower-case key, comment after the value", "map 80000000,803fffff ; RAM\r\n", {{0x80000000, 0x803FFFFF}}},
        {"no separator after the key", "MAP80000000,8000FFFF\r\n", {{0x80000000, 0x8000FFFF}}},
        {"two ranges, last line without CR LF",
         "MAP 80000000,80FFFFFF\r\nMAP BFC00000,BFFFFFFF",
         {{0x80000000, 0x80FFFFFF}, {0xBFC00000, 0xBFFFFFFF}}},
        {"full-width blank and tab before the key", "\x81\x40\tMAP 0,FF\r\n", {{0, 0xFF}}},
        {"^Z ends the file", "MAP 0,F\r\n\x1AMAP junk\r\n", {{0, 0xF}}},
        {"LF alone ends a line", "MAP 0,F\nMAP 10,1F\n", {{0, 0xF}, {0x10, 0x1F}}},
        {"MAP 0,0 maps one byte", "MAP 0,0\r\n", {{0, 0}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Read returns "" when no box was shown, so each of these texts must be accepted without
        // complaint.
        EXPECT_EQ(Read(c.text), "");
        EXPECT_EQ(Map(), c.map);
    }
    // This runs on the map the last case left, {0,0}. A range whose start equals its end must
    // still count as mapped.
    EXPECT_EQ(CheckMemoryMap(1), 0) << "MAP 0,0 is no empty map";
}

struct BadCase {
    const char* name;
    std::string text;
    std::string shownLine;
};

TEST_F(ConfigFileTest, BadLinesAreShownAndKeepThePreviousConfigurationAtInit)
{
    // "; " plus 130 x's is 132 bytes. The box shows only the first 128 of them.
    const std::string longLine = "; " + std::string(130, 'x');
    const BadCase cases[] = {
        {"blank after the comma", "MAP 80000000, 803FFFFF\r\n", "MAP 80000000, 803FFFFF"},
        {"unknown key", "MAP 0,F\r\nRAM 0,F\r\n", "RAM 0,F"},
        {"start above end", "MAP 2000,1000\r\n", "MAP 2000,1000"},
        {"missing end", "MAP 2000\r\n", "MAP 2000"},
        {"bad number", "INIT_PC 8000000G\r\n", "INIT_PC 8000000G"},
        {"line over 128 bytes", longLine + "\r\n", longLine.substr(0, 128)},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first reads a good file, so it can check that the bad file left that good map
        // and PC standing.
        ASSERT_EQ(Read("MAP 80000000,80FFFFFF\r\nINIT_PC 80000100\r\n"), "");
        EXPECT_EQ(Read(c.text), kBadLine + c.shownLine);
        // A refused line leaves EngineErrorWord at 1.
        EXPECT_EQ(EngineErrorWord, 1);
        EXPECT_EQ(Map(), (std::vector<MapRange>{{0x80000000, 0x80FFFFFF}}));
        EXPECT_EQ(TargetConfig.initPc, 0x80000100u);
        EXPECT_EQ(FatalExitFlags, 0) << "INIT goes on after the box";
    }
}

TEST_F(ConfigFileTest, TwentyRangesFitAndTheTwentyFirstIsAnError)
{
    std::string text;
    // std::to_string writes i in decimal, but the file reads the digits as hex: i = 19 gives "MAP
    // 19000,190FF", which is start 0x19000. Twenty ranges take 40 words.
    for (int i = 0; i < 20; ++i)
        text += "MAP " + std::to_string(i) + "000," + std::to_string(i) + "0FF\r\n";
    EXPECT_EQ(Read(text), "");
    EXPECT_EQ(MemoryMapWords, 40u);
    EXPECT_EQ(MemoryMap[19].start, 0x19000u);
    // A 21st range is refused, and its line is the one shown.
    EXPECT_EQ(Read(text + "MAP 90000000,90000FFF\r\n"), kBadLine + "MAP 90000000,90000FFF");
}

TEST_F(ConfigFileTest, LongestLineFitsTheWindowAcrossRefills)
{
    // Lines of exactly 128 bytes with CR LF, enough of them to refill the
    // window several times.
    std::string text;
    // Each line is "; " plus 124 letters plus CR LF, exactly 128 bytes; 30 of them are 3840 bytes.
    // The MAP line after them must still be read whole.
    for (int i = 0; i < 30; ++i)
        text += "; " + std::string(124, 'a' + i % 26) + "\r\n";
    text += "MAP 1000,1FFF\r\n";
    EXPECT_EQ(Read(text), "");
    EXPECT_EQ(Map(), (std::vector<MapRange>{{0x1000, 0x1FFF}}));
}

TEST_F(ConfigFileTest, AddressKeysSetTheirValues)
{
    // A nonzero error word and a decimal default radix are both set first: neither may change how
    // the file's values are read.
    EngineErrorWord = 5;   // left by an earlier command: each line starts clean
    DefaultRadix = 10;     // values stay hexadecimal
    EXPECT_EQ(Read("INIT_PC 80000400\r\ninit_sp 80FFFFF0\r\nBASE_PIO AB000000 ; I/O\r\n"), "");
    DefaultRadix = 16;
    EXPECT_EQ(TargetConfig.initPc, 0x80000400u);
    EXPECT_EQ(TargetConfig.initPcGiven, 1);
    EXPECT_EQ(TargetConfig.initSp, 0x80FFFFF0u);
    EXPECT_EQ(TargetConfig.initSpGiven, 1);
    EXPECT_EQ(TargetConfig.basePio, 0xAB000000u);
    EXPECT_EQ(TargetConfig.basePioGiven, 1);

    EXPECT_EQ(Read("MAP 0,F\r\n"), "");
    // A file with no INIT_PC line clears initPcGiven, so a value from an earlier reading does not
    // count as given.
    EXPECT_EQ(TargetConfig.initPcGiven, 0) << "each reading starts afresh";
}

TEST_F(ConfigFileTest, MissingFileAtInitKeepsTheMap)
{
    ASSERT_EQ(Read("MAP 0,F\r\n"), "");
    // Once the file is gone, ReadConfigFile(1) returns 1 and shows one box.
    std::remove("RVDVR4120T.CFG");
    Boxes().clear();
    EXPECT_EQ(ReadConfigFile(1), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Not found Configuration file(RVDVR4120T.CFG)");
    EXPECT_EQ(Map(), (std::vector<MapRange>{{0, 0xF}}));
    EXPECT_EQ(FatalExitFlags, 0);
}

TEST_F(ConfigFileTest, ABadFileAtStartUpEndsTheDebugger)
{
    // Mode 0 is start-up. There a bad file sets FatalExitFlags, whereas in INIT mode 1 the
    // debugger goes on.
    EXPECT_EQ(Read("BOGUS\r\n", 0), kBadLine + "BOGUS");
    EXPECT_EQ(FatalExitFlags, 1);
}

TEST_F(ConfigFileTest, JapaneseMessages)
{
    // With JapaneseTextFlag set the message text changes, but the file name and the offending line
    // still follow it as before.
    JapaneseTextFlag = 1;
    std::string text = Read("BOGUS\r\n");
    // "環境ファイル" in Shift-JIS opens the message.
    EXPECT_EQ(text.rfind("\x8a\xc2\x8b\xab\x83\x74\x83\x40\x83\x43\x83\x8b", 0), 0u) << text;
    EXPECT_NE(text.find("RVDVR4120T.CFG:BOGUS"), std::string::npos);
}

// The emulator's information record as another board would fill it.
uint16_t FakeHardwareId = 54;
uint8_t FakeProbeType = 0;
// Calls the simulator's own entry first, then overwrites only the hardware id and the probe type,
// so the rest of the records stay real.
int FakeGetEnv(EmulatorHandle handle, EmuInfoRecord* info, EmuEnvRecord* env)
{
    int code = ZxeGetEnv(handle, info, env);
    info->hardwareId = FakeHardwareId;
    env->probeType = FakeProbeType;
    return code;
}

// One board identity, with the byte order, block width and probe unit the reading must derive from
// it, or whether it is refused.
struct IdentityCase {
    uint16_t hardwareId;
    uint8_t probeType;
    uint32_t little;
    uint16_t blockWidth;
    uint16_t probeUnit;
    bool accepted;
};

TEST_F(ConfigFileTest, HardwareIdChoosesByteOrderWidthAndAcceptance)
{
    // For example, id 53 with probe type 0x80 gives little-endian, block width 8 and probe unit 1,
    // while id 71 with 0x90 gives big-endian, width 4 and unit 2. Ids 40 and 99 are refused.
    const IdentityCase cases[] = {
        {54, 0x00, 0, 8, 0, true}, {53, 0x80, 1, 8, 1, true},  {71, 0x90, 0, 4, 2, true},  {70, 0x10, 1, 4, 0, true},
        {89, 0x00, 0, 8, 0, true}, {40, 0x00, 0, 8, 0, false}, {99, 0x00, 1, 8, 0, false},
    };
    ZxeLibrary.GetEnv = FakeGetEnv;
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.hardwareId);
        FakeHardwareId = c.hardwareId;
        FakeProbeType = c.probeType;
        // The width is reset to 8 on each row, so a 4 set by an earlier row cannot pass for this
        // row's result.
        BlockAccessWidth = 8;
        // The file is read in start-up mode 0, where the identity is checked.
        std::string box = Read("MAP 0,F\r\n", 0);
        EXPECT_EQ(box, c.accepted ? "" : "Invalid Hardware ID");
        // A refused id leaves the identity globals unchecked, so the next row goes on.
        if (!c.accepted)
            continue;
        EXPECT_EQ(HardwareId, c.hardwareId);
        EXPECT_EQ(TargetLittleEndian, c.little);
        EXPECT_EQ(BlockAccessWidth, c.blockWidth);
        EXPECT_EQ(ProbeUnitType, c.probeUnit);
    }
}

}   // namespace
