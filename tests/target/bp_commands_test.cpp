// Masked values, MAP, and the "&" pass-through with its shortcuts, against
// the simulator's own command interpreter.
#include "run_target_fixture.h"

#include <algorithm>
#include <cstring>

#include "engine/handover.h"
#include "target/emu_breakpoints.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

struct MaskCase {
    const char* text;
    bool wide;
    uint32_t value;
    uint32_t mask;
};

// Each row of MaskCase runs as its own test with a fresh session.
class MaskParsing : public TargetSession, public ::testing::WithParamInterface<MaskCase> { };

TEST_P(MaskParsing, GivesValueAndMask)
{
    const MaskCase& c = GetParam();
    uint32_t value = 0, mask = 0;
    // The parsers read from ParseCursor, so the text is copied into CommandBuffer and the cursor
    // is set to its start before the call; the result and the mask come back through the captured
    // locals.
    InTask([&] {
        StrCopyLen(CommandBuffer, c.text);
        ParseCursor = CommandBuffer;
        value = c.wide ? ParseMask32(&mask) : ParseMask16(&mask);
    });
    // A text the parser accepts leaves EngineErrorWord at 0, so an error here means the parser
    // refused the row's text.
    EXPECT_EQ(EngineErrorWord, 0);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(mask, c.mask);
}

// Mask bits of 1 mark the digits the text gives, and each X clears the bits of its digit. For
// "@10XX" the @ selects binary: the value is 0b1000 = 0x8 and the two X bits clear mask bits 0-1,
// giving 0xFFFC. For "X0,5" the comma ends the number, so only X0 counts: the value is 0 and the X
// clears the second hex digit, giving 0xFFFFFF0F.
INSTANTIATE_TEST_SUITE_P(Texts, MaskParsing,
                         ::testing::Values(MaskCase{"@10XX", false, 0x8, 0xFFFC},
                                           MaskCase{"1234", false, 0x1234, 0xFFFF},
                                           MaskCase{"@1x1", true, 0x5, 0xFFFFFFFD},
                                           MaskCase{"12X4", true, 0x1204, 0xFFFFFF0F},
                                           MaskCase{"X0,5", true, 0x0, 0xFFFFFF0F}));

struct FormatCase {
    uint32_t value, mask;
    int digits;
    const char* text;
};

class MaskFormatting : public ::testing::TestWithParam<FormatCase> { };

TEST_P(MaskFormatting, WritesHexOrBinary)
{
    const FormatCase& c = GetParam();
    char text[64];
    FormatMaskedValue(text, sizeof text, c.value, c.mask, c.digits);
    EXPECT_STREQ(text, c.text);
}

// Hex is used when every mask nibble is all set or all clear. 0xFF3F splits the low byte, so the
// output falls back to @ and 16 binary digits: 0x34 is 00110100, and mask bits 6-7 turn into XX.
// Hex digits come out in lower case, and a zero mask over 2 digits gives only X.
INSTANTIATE_TEST_SUITE_P(Values, MaskFormatting,
                         ::testing::Values(FormatCase{0x1234, 0xFF0F, 4, "12X4"},
                                           FormatCase{0x1234, 0xFF3F, 4, "@00010010XX110100"},
                                           FormatCase{0xABCD, 0xFFFF, 4, "abcd"}, FormatCase{0x12, 0x00, 2, "XX"}));

TEST(MaskFormattingBuffer, IsCutToItsSize)
{
    // Five bytes hold four characters and the NUL. Mask 0x1 splits a nibble, which forces binary,
    // so the output is cut to "@XXX".
    char text[5];
    FormatMaskedValue(text, sizeof text, 0xFFFF, 0x1, 4);
    EXPECT_STREQ(text, "@XXX");
}

class EmulatorCommands : public TargetSession { };

TEST_F(EmulatorCommands, MapListsTheRanges)
{
    // With the word count at zero, MAP lists the whole 32-bit space as a single range [0].
    ResetMemoryMap();
    MemoryMapWords = 0;
    EXPECT_EQ(Command(CmdMap, ""), "\nMAP: [ 0] 00000000 - FFFFFFFF\n");
    // The count is cleared again so that the two added ranges take indexes 0 and 1.
    MemoryMapWords = 0;
    ASSERT_EQ(AddMemoryMapRange(0x80000000, 0x80FFFFFF), 0);
    ASSERT_EQ(AddMemoryMapRange(0xBFC00000, 0xBFFFFFFF), 0);
    EXPECT_EQ(Command(CmdMap, ""), "\nMAP: [ 0] 80000000 - 80FFFFFF\n     [ 1] BFC00000 - BFFFFFFF\n");
    // The default map is put back for the tests that follow.
    ResetMemoryMap();
}

TEST_F(EmulatorCommands, PassThroughPrintsTheReply)
{
    // The text after & is passed on whether or not a blank follows the ampersand.
    EXPECT_THAT(Command(CmdPassThrough, "& ver"), StartsWith("\nZXE4W32 simulator"));
    EXPECT_THAT(Command(CmdPassThrough, "&tfull run"), HasSubstr("TFULL=RUN"));
}

struct ShortcutCase {
    void (*handler)();
    const char* arguments;
    const char* reply;   // the start of the emulator's answer
};

class Shortcuts : public TargetSession, public ::testing::WithParamInterface<ShortcutCase> { };

// Each shortcut sends its text with the rest of the line and prints the
// emulator's answer as data.
TEST_P(Shortcuts, PassTheirTextAndPrintTheAnswer)
{
    const std::string out = Command(GetParam().handler, GetParam().arguments);
    EXPECT_THAT(out, StartsWith(std::string("\n") + GetParam().reply));
}

// The argument is passed with or without a leading blank: " 1" and "2" both reach the emulator and
// come back as ROM1 and ROM2.
INSTANTIATE_TEST_SUITE_P(Commands, Shortcuts,
                         ::testing::Values(ShortcutCase{CmdNc, "", "NC: "}, ShortcutCase{CmdNrom, " 1", "ROM1 START="},
                                           ShortcutCase{CmdNromd, "2", "ROM2 START="},
                                           ShortcutCase{CmdNsbp, "", "NSBP: "}, ShortcutCase{CmdNsbpd, "", "NSBPD: "}));

TEST_F(EmulatorCommands, InteractiveExchangeEndsAtAnAmpersandLine)
{
    // With only & on the line, the command reads the typed lines one at a time and sends each one.
    // The queued "&" line, with lines split at CR, ends the exchange, so both replies appear in
    // the output.
    const std::string out = InTask([] {
        QueueTypedText("ver\rtfull\r&\r", 1);
        StrCopyLen(CommandBuffer, "&");
        ParseCursor = CommandBuffer;
        CmdPassThrough();
    });
    EXPECT_THAT(out, HasSubstr("ZXE4W32 simulator"));
    EXPECT_THAT(out, HasSubstr("TFULL="));
}

// Stands in for the library's Command entry; it fails on every call, so the pass-through has to
// report the emulator's error text.
int FailingCommand(EmulatorHandle, uint8_t*, uint32_t) { return ZXE_ERR_COMMAND; }

// A reply of short lines that fills the whole buffer without its NUL.
int UnendedReply(EmulatorHandle, uint8_t* buffer, uint32_t)
{
    // Every 64th index is a newline, so no line grows long. Nothing in the loop writes a NUL.
    for (int i = 1; i < ZXE_COMMAND_BUFFER_SIZE; ++i)
        buffer[i] = i % 64 == 0 ? '\n' : 'A';
    return ZXE_OK;
}

TEST_F(EmulatorCommands, PassThroughFailureShowsTheEmulatorText)
{
    ZxeLibrary.Command = FailingCommand;
    const std::string out = Command(CmdPassThrough, "&ver");
    // The failure must have left an error text, and the command's output repeats it.
    ASSERT_NE(EmuErrorText[0], '\0');
    EXPECT_THAT(out, HasSubstr(EmuErrorText));
}

TEST_F(EmulatorCommands, UnendedReplyStopsAtTheBufferEnd)
{
    ZxeLibrary.Command = UnendedReply;
    // Of bytes 1 to 4094, the 63 at multiples of 64 are newlines, which leaves 4094 - 63 = 4031
    // 'A' bytes. The last byte is overwritten with the NUL that is checked next.
    const std::string out = Command(CmdPassThrough, "&ver");
    // Bytes 1..4094 are printed; byte 4095 ends the reply.
    EXPECT_EQ(std::count(out.begin(), out.end(), 'A'), 4094 - 4094 / 64);
    EXPECT_EQ(EmuCommandBuffer[ZXE_COMMAND_BUFFER_SIZE - 1], 0);
}

// Stands in for SetBreakpoint; it answers every request with the full-table code.
int FullBreakpointTable(EmulatorHandle, const ZxeMemAddress*) { return ZXE_ERR_BREAK_FULL; }

TEST_F(EmulatorCommands, EmulatorBreakpointResultIsTheErrorWord)
{
    ZxeLibrary.SetBreakpoint = FullBreakpointTable;
    SetEmulatorBreakpointAt(0x80001000);
    EXPECT_EQ(EngineErrorWord, ZXE_ERR_BREAK_FULL);
    // Putting the default entries back restores the simulator, so the next set succeeds.
    ZxeLibrary = ZxeLibraryDefaults();
    SetEmulatorBreakpointAt(0x80001000);   // a success clears the earlier error
    EXPECT_EQ(EngineErrorWord, 0);
    RemoveEmulatorBreakpointAt(0x80001000);
    EXPECT_EQ(EngineErrorWord, 0);
}

TEST_F(EmulatorCommands, UnitTypeLine)
{
    // The unit line is exactly the stored unit text plus a newline, and that text is not empty
    // after the session opens the emulator.
    EXPECT_EQ(InTask([] { PrintUnitType(); }), std::string(EmuUnitTypeText) + "\n");
    EXPECT_NE(EmuUnitTypeText[0], '\0');
}

}   // namespace
