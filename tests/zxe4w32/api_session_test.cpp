// Opening, commands, texts and the target setting of the emulator library.
#include <cstring>
#include <string>

#include "zxe4w32/api_fixture.h"

namespace api_test {
namespace {

// Byte 0 carries the command code and the text starts at byte 1. ZxeCommand writes its reply over
// the text, and the result is returned up to its first NUL. The text plus its NUL must fit in
// ZXE_COMMAND_BUFFER_SIZE - 1 bytes, since strcpy does not check the length.
std::string PassThrough(EmulatorHandle h, const char* text)
{
    uint8_t buffer[ZXE_COMMAND_BUFFER_SIZE] = {ZXE_COMMAND_PASS_THROUGH};
    std::strcpy(reinterpret_cast<char*>(buffer + 1), text);
    EXPECT_EQ(ZxeCommand(h, buffer, 1), ZXE_OK);
    return reinterpret_cast<const char*>(buffer + 1);
}

TEST_F(EmulatorTest, UnitTypeIsZxe2000)
{
    uint8_t buffer[ZXE_COMMAND_BUFFER_SIZE] = {ZXE_COMMAND_UNIT_TYPE};
    ASSERT_EQ(ZxeCommand(h, buffer, 1), ZXE_OK);
    // Unlike pass-through, the unit-type reply starts at byte 0 and overwrites the command code.
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "ZXE-2000-TK");
}

TEST_F(EmulatorTest, PassThroughCommandsReply)
{
    // Command names match in any case. The TFULL value set by "tfull break" is still reported by a
    // later bare "TFULL", so the setting lasts across calls.
    EXPECT_NE(PassThrough(h, "help").find("TFULL"), std::string::npos);
    EXPECT_NE(PassThrough(h, "STAT").find("STATE=STOP"), std::string::npos);
    EXPECT_EQ(PassThrough(h, "tfull break"), "TFULL=BREAK");
    EXPECT_EQ(PassThrough(h, "TFULL"), "TFULL=BREAK");
    // ｴﾐｭﾚｰﾀｺﾏﾝﾄﾞ"xyz"はありません（HELPでｺﾏﾝﾄﾞの一覧を表示します）
    EXPECT_EQ(
        PassThrough(h, "xyz"),
        "\xB4\xD0\xAD\xDA\xB0\xC0\xBA\xCF\xDD\xC4\xDE\"xyz\"\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81iHELP"
        "\x82\xC5\xBA\xCF\xDD\xC4\xDE\x82\xCC\x88\xEA\x97\x97\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81j");
    // A TFULL argument other than the accepted ones gets an error text as its reply, not an empty
    // one.
    EXPECT_EQ(
        PassThrough(h, "tfull on"),
        "TFULL\x81"
        "FBREAK\x82\xA9RUN\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2");   // TFULL：BREAKかRUNを指定してください
}

// The texts of the debugger's shortcut commands NC, NROM, NROMD, NSBP and
// NSBPD, with the rest of their line (the number may follow at once).
struct ShortcutCase {
    const char* text;
    std::string reply;
};

class ShortcutTest : public EmulatorTest, public ::testing::WithParamInterface<ShortcutCase> {
protected:
    // ROM 2 and one breakpoint are set before each case, so the nrom and nsbp replies have entries
    // to list.
    void SetUp() override
    {
        EmulatorTest::SetUp();
        ZxeRomEntry rom{};
        rom.romNumber = 2;
        rom.start = 0xBFC00000;
        // 0x80000 bytes are 4,194,304 bits, which the nromd2 reply shows as SIZE=4Mbit.
        rom.length = 0x80000;
        rom.sizeIndex = 3;
        rom.type = 0x41;    // 16-bit ROM, write enable
        rom.busWidth = 2;   // 32 bits
        ASSERT_EQ(ZxeSetDataEx(h, ZXE_DATA_ROM_ENTRY, &rom, sizeof rom), ZXE_OK);
        // This word is the one that the nsbpd reply prints after the breakpoint address 80001000.
        WriteWords(kCode, {0x24090003});
        ZxeMemAddress bp{0, 0, kCode};
        ASSERT_EQ(ZxeSetBreakpoint(h, &bp), ZXE_OK);
    }
};

TEST_P(ShortcutTest, AreAnswered) { EXPECT_EQ(PassThrough(h, GetParam().text), GetParam().reply); }

// ROM1 was never set, so it lists as zero and DISABLE. In "nrom 2" and "nromd2" the number may
// follow with or without a space. "nrom3" names a ROM beyond the two units.
INSTANTIATE_TEST_SUITE_P(Commands, ShortcutTest,
                         ::testing::Values(ShortcutCase{"nc", "NC: no cache is simulated; memory is always coherent"},
                                           ShortcutCase{"nrom",
                                                        "ROM1 START=00000000 LENGTH=00000000 DISABLE\nROM2 "
                                                        "START=BFC00000 LENGTH=00080000 ENABLE"},
                                           ShortcutCase{"nrom 2", "ROM2 START=BFC00000 LENGTH=00080000 ENABLE"},
                                           ShortcutCase{"nrom3",
                                                        "NROM\x81"
                                                        "FROM3\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81iROM1"
                                                        "-ROM2\x81j"},   // NROM：ROM3はありません（ROM1-ROM2）
                                           ShortcutCase{"nromd2",
                                                        "ROM2 START=BFC00000 LENGTH=00080000 ENABLE SIZE=4Mbit "
                                                        "ROM=16bit BUS=32bit BIG WRITE"},
                                           ShortcutCase{"nsbp", "NSBP: 1 breakpoint\n 80001000"},
                                           ShortcutCase{"nsbpd", "NSBPD: 1 of 4096 breakpoints\n 80001000 24090003"}));

TEST_F(EmulatorTest, PassThroughTextWithoutNulIsClipped)
{
    uint8_t buffer[ZXE_COMMAND_BUFFER_SIZE];
    // No NUL is in the text, so the reply must still end inside the buffer. A strnlen below size -
    // 1 proves that a NUL lies between byte 1 and the end.
    std::memset(buffer, 'x', sizeof buffer);
    buffer[0] = ZXE_COMMAND_PASS_THROUGH;
    ASSERT_EQ(ZxeCommand(h, buffer, 1), ZXE_OK);
    EXPECT_LT(strnlen(reinterpret_cast<const char*>(buffer + 1), sizeof buffer - 1), sizeof buffer - 1);
}

TEST_F(EmulatorTest, UnknownCommandCodeFails)
{
    uint8_t buffer[ZXE_COMMAND_BUFFER_SIZE] = {0x42};
    // 0x42 is not a command code that ZxeCommand knows.
    EXPECT_EQ(ZxeCommand(h, buffer, 1), ZXE_ERR_COMMAND);
}

TEST_F(EmulatorTest, SecondOpenKeepsTheConnection)
{
    WriteWords(kData, {0x12345678});
    ZxeOpenParams params{};
    params.version = 1;
    // A second open with a valid record returns the fixture's handle, and memory written before it
    // is still there.
    EXPECT_EQ(ZxeOpen(&params), h);
    EXPECT_EQ(ReadWord(kData), 0x12345678u);
}

TEST_F(EmulatorTest, EnvDefaultsAreThoseOfTheZxe2000)
{
    EmuInfoRecord info{};
    EmuEnvRecord env{};
    ASSERT_EQ(ZxeGetEnv(h, &info, &env), ZXE_OK);
    EXPECT_EQ(info.hardwareId, 54);
    EXPECT_EQ(env.probeType & 0x90, 0x90);
    env.jtagClock = 7;
    env.verify = 1;
    env.probeType = 0;   // the unit's own byte: not changed by a write
    ASSERT_EQ(ZxeSetEnv(h, &env), ZXE_OK);
    EmuEnvRecord back{};
    // A null info pointer is accepted when only the environment record is wanted.
    ASSERT_EQ(ZxeGetEnv(h, nullptr, &back), ZXE_OK);
    EXPECT_EQ(back.jtagClock, 7);
    EXPECT_EQ(back.verify, 1);
    // ZxeSetEnv keeps the unit's probe byte, so the 0 written above does not change it.
    EXPECT_EQ(back.probeType, 0x90);
    env.jtagClock = 8;
    // A JTAG clock of 7 is accepted and 8 is refused, and the call fails as a whole with
    // ZXE_ERR_PARAM.
    EXPECT_EQ(ZxeSetEnv(h, &env), ZXE_ERR_PARAM);
}

TEST(EmulatorOpen, RejectsBadRecordAndInterface)
{
    ZxeOpenParams params{};
    params.version = 2;
    // Record version 2 is refused, and the handle is 0.
    EXPECT_EQ(ZxeOpen(&params), 0u);
    uint16_t code;
    // The error code sits as a 16-bit value at byte offset 10 of the open record. memcpy reads it
    // there without an aligned access.
    std::memcpy(&code, reinterpret_cast<uint8_t*>(&params) + 10, 2);
    EXPECT_EQ(code, ZXE_ERR_OPEN_RECORD);
    EXPECT_EQ(ZxeSetIFNo(4), ZXE_ERR_IFNO);
    // Handle 3 is refused, and so is handle 0 in the break-status call.
    EXPECT_EQ(ZxeClose(3), ZXE_ERR_HANDLE);
    uint32_t status;
    EXPECT_EQ(ZxeGetBreakStatus(0, &status), ZXE_ERR_HANDLE);
}

// The one setting that tests use to choose another target.
struct TargetCase {
    const char* setting;
    bool opens;
    uint16_t hardwareId;
    bool bigEndian;
};

// The suite does not use EmulatorTest: each case opens and closes its own emulator.
class TargetSettingTest : public ::testing::TestWithParam<TargetCase> { };

// An emulator opened on interface 1 with the setting.
EmulatorHandle OpenWithSetting(const char* setting, ZxeOpenParams* params)
{
    // ZxeOpen reads the setting. The variable is removed and interface 0 selected again after the
    // open, so later tests open the default target.
    setenv("ZXE4W32_TARGET", setting, 1);
    EXPECT_EQ(ZxeSetIFNo(1), ZXE_OK);
    *params = {};
    params->version = 1;
    EmulatorHandle h = ZxeOpen(params);
    unsetenv("ZXE4W32_TARGET");
    ZxeSetIFNo(0);
    return h;
}

TEST_P(TargetSettingTest, ChoosesHardwareIdAndByteOrder)
{
    const TargetCase& c = GetParam();
    ZxeOpenParams params;
    EmulatorHandle h = OpenWithSetting(c.setting, &params);
    // Settings that cannot be parsed fail the open with a 0 handle and ZXE_ERR_OPEN_RECORD in the
    // record.
    if (!c.opens) {
        EXPECT_EQ(h, 0u);
        EXPECT_EQ(params.errorCode, ZXE_ERR_OPEN_RECORD);
        return;
    }
    ASSERT_NE(h, 0u);
    EmuInfoRecord info{};
    EXPECT_EQ(ZxeGetEnv(h, &info, nullptr), ZXE_OK);
    EXPECT_EQ(info.hardwareId, c.hardwareId);
    uint32_t config = 0;
    EXPECT_EQ(ZxeGetReg(h, ZXE_REG_CP0 + 2 * 16, &config), ZXE_OK);
    // Bit 15 of CP0 Config (register 16) is the MIPS big-endian bit.
    EXPECT_EQ((config & 0x8000) != 0, c.bigEndian);
    // The byte order reaches memory: a word store from the CPU's view.
    ZxeMemAddress id{4, 0, 0xAB000000};   // I/O ID register through kseg1
    uint8_t bytes[4];
    uint32_t count = 4;
    ASSERT_EQ(ZxeReadMemory(h, &id, &count, bytes), ZXE_OK);
    // The ID word's low byte holds the hardware id. A big-endian store puts it at bytes[3] and a
    // little-endian one at bytes[0]; for id 54 that byte is 0x36.
    EXPECT_EQ(c.bigEndian ? bytes[3] : bytes[0], c.hardwareId & 0xFF);
    ZxeClose(h);
}

// An empty setting gives id 54, big-endian. Keys match in any case, may come in any order, and may
// be separated by a comma or a space. A value that cannot be read, an unknown probe or an unknown
// word makes the open fail.
INSTANTIATE_TEST_SUITE_P(
    Settings, TargetSettingTest,
    ::testing::Values(TargetCase{"", true, 54, true}, TargetCase{"hwid=53,little", true, 53, false},
                      TargetCase{"LITTLE HWID=70", true, 70, false}, TargetCase{"hwid=54 big", true, 54, true},
                      TargetCase{"hwid=x", false, 0, false}, TargetCase{"probe=3000", false, 0, false},
                      TargetCase{"middle", false, 0, false}));

// The probe answers as its kind does: its unit text and probe byte, the
// JTAG clocks it has, its EMEM units and the ROM write enable.
struct ProbeCase {
    const char* setting;
    const char* unitText;
    uint8_t probeType;
    bool fastClocksOnly;
    uint16_t romUnits;
};

class ProbeSettingTest : public ::testing::TestWithParam<ProbeCase> { };

TEST_P(ProbeSettingTest, AnswersAsItsKindOfProbe)
{
    const ProbeCase& c = GetParam();
    ZxeOpenParams params;
    EmulatorHandle h = OpenWithSetting(c.setting, &params);
    ASSERT_NE(h, 0u);
    uint8_t buffer[ZXE_COMMAND_BUFFER_SIZE] = {ZXE_COMMAND_UNIT_TYPE};
    // The result is not checked, because the unit text that comes back is the thing compared.
    ZxeCommand(h, buffer, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), c.unitText);
    EmuEnvRecord env{};
    ASSERT_EQ(ZxeGetEnv(h, nullptr, &env), ZXE_OK);
    EXPECT_EQ(env.probeType, c.probeType);
    env.jtagClock = 2;   // 5 MHz
    // The legacy probe has only the fast clocks, so the 5 MHz choice is refused there.
    EXPECT_EQ(ZxeSetEnv(h, &env), c.fastClocksOnly ? ZXE_ERR_PARAM : ZXE_OK);
    ZxeRomProbeInfo info{};
    ASSERT_EQ(ZxeGetDataEx(h, ZXE_DATA_ROM_PROBE, &info, sizeof info), ZXE_OK);
    EXPECT_EQ(info.count, c.romUnits);
    ZxeRomEntry entry{};
    entry.romNumber = 2;
    // ROM entry 2 exists only on probes with two units. On single-unit probes, setting ROM 1 with
    // write enable is refused with ZXE_ERR_ROM_ENTRY as well.
    EXPECT_EQ(ZxeGetDataEx(h, ZXE_DATA_ROM_ENTRY, &entry, sizeof entry), c.romUnits >= 2 ? ZXE_OK : ZXE_ERR_ROM_ENTRY);
    entry = {};
    entry.romNumber = 1;
    entry.type = 0x40;   // write enable
    EXPECT_EQ(ZxeSetDataEx(h, ZXE_DATA_ROM_ENTRY, &entry, sizeof entry), c.romUnits >= 2 ? ZXE_OK : ZXE_ERR_ROM_ENTRY);
    ZxeClose(h);
}

INSTANTIATE_TEST_SUITE_P(Probes, ProbeSettingTest,
                         ::testing::Values(ProbeCase{"", "ZXE-2000-TK", 0x90, false, 2},
                                           ProbeCase{"probe=1000", "ZXE-1000-TK", 0x80, false, 1},
                                           ProbeCase{"PROBE=legacy", "ZXE-1000-TK", 0x00, true, 1}));

TEST(EmulatorErrorText, EveryCodeAndCauseHasAText)
{
    const int codes[] = {ZXE_ERR_HANDLE,     ZXE_ERR_PARAM,     ZXE_ERR_IFNO,         ZXE_ERR_OPEN_RECORD,
                         ZXE_ERR_RUNNING,    ZXE_ERR_REGISTER,  ZXE_ERR_DATA_ID,      ZXE_ERR_BREAK_FULL,
                         ZXE_ERR_FLASH_AREA, ZXE_ERR_ROM_ENTRY, ZXE_ERR_COMMAND,      ZXE_STEP_DELAY_SLOT,
                         ZXE_NO_TRACE_DATA,  ZXE_ERR_BUS,       ZXE_WARN_FLASH_WRITE, ZXE_ERR_UNMAPPED,
                         ZXE_TRACE_END};
    char text[128];
    for (int code : codes) {
        ASSERT_EQ(ZxeGetErrorString(0, code, text, sizeof text), ZXE_OK);
        EXPECT_EQ(std::string(text).find("\xB4\xD0\xAD\xDA\xB0\xC0\xB4\xD7\xB0"), std::string::npos)
            << code;   // ｴﾐｭﾚｰﾀｴﾗｰ
    }
    // Causes 160 to 183 each give a non-empty text through a 100-byte buffer. Handle 0 is accepted
    // for text lookups.
    for (int cause = 160; cause <= 183; ++cause) {
        ASSERT_EQ(ZxeGetErrorString(0, cause, text, 100), ZXE_OK);
        EXPECT_GT(std::strlen(text), 0u) << cause;
    }
}

struct TextCase {
    int code;
    const char* text;
};

// The texts are Japanese, in Shift-JIS, as the debugger's own messages are.
TEST(EmulatorErrorText, TextsAreJapanese)
{
    // The 175 case shows the form used for a cause with no own text: a generic text with the
    // number. An unknown code such as 9999 gets another generic text with its number.
    const TextCase cases[] = {
        {ZXE_ERR_BUS,
         "\xCA\xDE\xBD\xB4\xD7\xB0\x81"
         "F\x82\xB1\x82\xCC\xB1\xC4\xDE\xDA\xBD\x82\xC9\xD2\xD3\xD8\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82"
         "\xF1"},   // ﾊﾞｽｴﾗｰ：このｱﾄﾞﾚｽにﾒﾓﾘがありません
        {ZXE_ERR_RUNNING,
         "\xC0\xB0\xB9\xDE\xAF\xC4"
         "CPU\x82\xCD\x8E\xC0\x8Ds\x92\x86\x82\xC5\x82\xB7"},       // ﾀｰｹﾞｯﾄCPUは実行中です
        {170, "\x8B\xAD\x90\xA7\xCC\xDE\xDA\xB0\xB8"},              // 強制ﾌﾞﾚｰｸ
        {175, "\xCC\xDE\xDA\xB0\xB8\x81i\x97v\x88\xF6 175\x81j"},   // ﾌﾞﾚｰｸ（要因 175）
        {9999, "\xB4\xD0\xAD\xDA\xB0\xC0\xB4\xD7\xB0 9999"},        // ｴﾐｭﾚｰﾀｴﾗｰ 9999
    };
    char text[128];
    for (const TextCase& c : cases) {
        ASSERT_EQ(ZxeGetErrorString(0, c.code, text, sizeof text), ZXE_OK);
        EXPECT_STREQ(text, c.text) << c.code;
    }
}

TEST(EmulatorErrorText, ClipsToTheBuffer)
{
    // ｱﾄﾞﾚｽがﾏｯﾌﾟ...: five single bytes, then a double-byte character that is
    // left out whole when it does not fit.
    char text[10];
    std::memset(text, 'x', sizeof text);
    // A size of 7 holds the five single bytes and the NUL. The double-byte character would need 2
    // more bytes, so it is left out whole, and text[6] keeps its 'x'.
    ASSERT_EQ(ZxeGetErrorString(0, ZXE_ERR_UNMAPPED, text, 7), ZXE_OK);
    EXPECT_STREQ(text, "\xB1\xC4\xDE\xDA\xBD");
    EXPECT_EQ(text[6], 'x');
    // A size of 8 fits 5 + 2 bytes and the NUL exactly, and nothing is written at text[8].
    ASSERT_EQ(ZxeGetErrorString(0, ZXE_ERR_UNMAPPED, text, 8), ZXE_OK);
    EXPECT_STREQ(text, "\xB1\xC4\xDE\xDA\xBD\x82\xAA");
    EXPECT_EQ(text[8], 'x');
    // A buffer size of 0 is refused, since not even the NUL would fit.
    EXPECT_EQ(ZxeGetErrorString(0, ZXE_ERR_BUS, text, 0), ZXE_ERR_PARAM);
}

}   // namespace
}   // namespace api_test
