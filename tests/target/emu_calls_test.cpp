// The call layer against the simulator: result checks, open with the
// interface option, the unit type, single and block memory access.
#include <cstring>

#include "emu_fixture.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "target/memory_layer.h"

namespace {

constexpr uint32_t kRam = 0x80001000;        // kseg0 RAM
constexpr uint32_t kNoDevice = 0x90000000;   // kseg0, nothing answers there

using EmuCallsTest = EmulatorTest;

// One code passed to EmuCheck, with the error word and the unreadable flag it must leave.
struct CheckCase {
    int code;
    uint16_t errorWord;
    uint16_t unreadable;
};

TEST_F(EmuCallsTest, CheckMapsCodesToErrorState)
{
    // Bus and unmapped failures mark the target unreadable, and a parameter error does not. The
    // flash warning leaves the error word at 0 but still sets the text.
    const CheckCase cases[] = {
        {ZXE_ERR_BUS, ZXE_ERR_BUS, 1},
        {ZXE_ERR_UNMAPPED, ZXE_ERR_UNMAPPED, 1},
        {ZXE_WARN_FLASH_WRITE, 0, 0},   // a warning: the command goes on
        {ZXE_ERR_PARAM, ZXE_ERR_PARAM, 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.code);
        EngineErrorWord = 0;
        TargetUnreadable = 0;
        EmuErrorText[0] = '\0';
        EXPECT_EQ(EmuCheck(c.code), c.code);
        EXPECT_EQ(EngineErrorWord, c.errorWord);
        EXPECT_EQ(TargetUnreadable, c.unreadable);
        // Every code, the warning too, sets the message word and an error text.
        EXPECT_EQ(EngineMessageWord, 0x1000) << "the status bar shows EmuErrorText";
        EXPECT_NE(EmuErrorText[0], '\0');
    }
}

TEST_F(EmuCallsTest, SuccessClearsUnreadableAndKeepErrorLeavesTheErrorWord)
{
    EmuCheck(ZXE_ERR_BUS);
    // A success after a bus failure clears the unreadable flag.
    EXPECT_EQ(EmuCheck(0), 0);
    EXPECT_EQ(TargetUnreadable, 0);

    EngineErrorWord = 7;
    // EmuCheckKeepError sets the unreadable flag but leaves the error word as it was.
    EmuCheckKeepError(ZXE_ERR_UNMAPPED);
    EXPECT_EQ(EngineErrorWord, 7);
    EXPECT_EQ(TargetUnreadable, 1);
    EmuCheckKeepError(0);
    EXPECT_EQ(TargetUnreadable, 0);
}

struct OptionCase {
    const char* options;
    uint32_t number;   // the number was 1 before the open
};

TEST_F(EmuCallsTest, OpenTakesTheInterfaceOption)
{
    // The scan takes -ZXE followed by a digit in either case, and a digit above 3 gives number 0.
    // It skips other options with their values. It stops at a program file name or at an option it
    // does not know.
    const OptionCase cases[] = {
        {"", 1},
        {"-ZXE2", 2},
        {"-zxe3", 3},
        {"-ZXE7", 0},           // above 3
        {"-B 10 -ZXE2", 2},     // another option is passed over
        {"dry.elf -ZXE2", 1},   // after the program file name: not seen
        {"-ZX2 -ZXE3", 1},      // a misspelt option ends the scan
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.options);
        // Each case puts its option text in place and resets the number to 1 before opening.
        std::strcpy(EngineOptionText, c.options);
        EmulatorInterfaceNumber = 1;
        ASSERT_EQ(EmuOpen(), 0);
        EXPECT_EQ(EmulatorInterfaceNumber, c.number);
    }
}

EmulatorHandle ClosedHandle = 0;
// Records which handle is closed, then closes it for real.
int RecordClose(EmulatorHandle handle)
{
    ClosedHandle = handle;
    return ZxeClose(handle);
}

TEST_F(EmuCallsTest, OpenAgainClosesTheOldConnection)
{
    EmulatorHandle first = EmuHandle;
    ZxeLibrary.Close = RecordClose;
    ASSERT_EQ(EmuOpen(), 0);
    EXPECT_EQ(ClosedHandle, first);
    ZxeStatusRecord status;
    // The new handle answers a status query, so the reopen left a working connection.
    EXPECT_EQ(ZxeInfo(EmuHandle, &status), 0);
}

TEST_F(EmuCallsTest, OpenFailureShowsTheBox)
{
    // Stands in for Open: it returns handle 0 and puts the failure code in the parameters.
    ZxeLibrary.Open = [](ZxeOpenParams* params) -> EmulatorHandle {
        params->errorCode = ZXE_ERR_IFNO;
        return 0;
    };
    // EmuOpen returns 1 and leaves no handle. The box shows the library's text for the code,
    // followed by a line about exiting.
    EXPECT_EQ(EmuOpen(), 1);
    EXPECT_EQ(EmuHandle, 0u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "VELDRIN ERROR");
    char text[100];
    ZxeGetErrorString(0, ZXE_ERR_IFNO, text, sizeof text);
    EXPECT_EQ(Boxes()[0].text, std::string(text) + "\nExit VELDRIN");
}

// Replies of the unit-type command, as the stand-in for another probe.
const char* UnitReply = "";
// Stands in for Command, so the unit-type query made by EmuOpen gets UnitReply as its reply.
int ReplyUnitType(EmulatorHandle, uint8_t* buffer, uint32_t)
{
    std::strcpy(reinterpret_cast<char*>(buffer), UnitReply);
    return 0;
}

TEST_F(EmuCallsTest, UnitTypeStopsAtControlBytesAndFitsItsText)
{
    EXPECT_GT(std::strlen(EmuUnitTypeText), 0u) << "the simulator names its unit";

    ZxeLibrary.Command = ReplyUnitType;
    // The text stops before the CR.
    UnitReply = "ZXE-2000-TK\r";
    ASSERT_EQ(EmuOpen(), 0);
    EXPECT_STREQ(EmuUnitTypeText, "ZXE-2000-TK");

    // The text also stops before the two bytes that follow ZXE.
    UnitReply = "ZXE\x81\x40";
    ASSERT_EQ(EmuOpen(), 0);
    EXPECT_STREQ(EmuUnitTypeText, "ZXE");

    std::string longReply(300, 'U');
    UnitReply = longReply.c_str();
    ASSERT_EQ(EmuOpen(), 0);
    // A 300-byte reply is cut to 127 characters, which leaves room for the NUL.
    EXPECT_EQ(std::strlen(EmuUnitTypeText), 127u);
}

TEST_F(EmuCallsTest, SingleItemsFollowTheTargetByteOrder)
{
    for (uint32_t little : {0u, 1u}) {
        SCOPED_TRACE(little);
        TargetLittleEndian = little;
        ASSERT_EQ(EmuWriteWord(kRam, 0x12345678), 0);
        // Byte order changes how a word splits into smaller items: big-endian gives its first byte
        // as 0x12, little-endian as 0x78. A word read back whole equals what was written in both
        // orders.
        EXPECT_EQ(EmuReadByte(kRam), little ? 0x78 : 0x12);
        EXPECT_EQ(EmuReadHalf(kRam), little ? 0x5678 : 0x1234);
        EXPECT_EQ(EmuReadWord(kRam), 0x12345678u);
        ASSERT_EQ(EmuWriteHalf(kRam + 4, 0xABCD), 0);
        EXPECT_EQ(EmuReadByte(kRam + 4), little ? 0xCD : 0xAB);
    }
}

TEST_F(EmuCallsTest, FailedItemsReportAndAFailedWriteIsTold)
{
    // A failed single read returns 0 and marks the target unreadable.
    EXPECT_EQ(EmuReadWord(kNoDevice), 0u);
    EXPECT_EQ(TargetUnreadable, 1);
    EXPECT_EQ(EngineErrorWord, 0) << "single items keep the error word";
    // A failed write returns the code to its caller and sets the message word.
    EXPECT_EQ(EmuWriteByte(kNoDevice, 1), ZXE_ERR_BUS);
    EXPECT_EQ(EngineMessageWord, 0x1000);
}

TEST_F(EmuCallsTest, BlocksMoveBytesInAddressOrderAndFailThroughTheErrorWord)
{
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    // The block starts at an odd address and still comes back byte for byte.
    EXPECT_EQ(EmuWriteBlock(bytes, kRam + 1, sizeof bytes), 0);
    uint8_t back[6] = {};
    EXPECT_EQ(EmuReadBlock(back, kRam + 1, sizeof back), 0);
    EXPECT_EQ(std::memcmp(bytes, back, sizeof bytes), 0);

    // Unlike single items, a failed block read sets the error word.
    EXPECT_EQ(EmuReadBlock(back, kNoDevice, 4), ZXE_ERR_BUS);
    EXPECT_EQ(EngineErrorWord, ZXE_ERR_BUS);
}

}   // namespace
