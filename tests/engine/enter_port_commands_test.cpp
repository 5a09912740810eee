// E, PI and PO typed into a running engine on the simulated board: E's
// data lists and dialogue on RAM (80000000) with a verify error in the
// read-only ID register, and the ports of the I/O area (AB000000: ID, COUNTER,
// DATA0-3), once, over a range and repeatedly until a key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/enter_commands.h"
#include "interpreter_fixture.h"
#include "target_bytes.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kIoData3 = 0xAB00001C;

// The board's map as its configuration file gives it (RAM, the boot flash
// and the I/O area through kseg0 and kseg1), and hexadecimal numbers.
class EnterCommands : public EngineSession {
protected:
    void SetUp() override
    {
        EngineSession::SetUp();
        savedRadix_ = DefaultRadix;
        DefaultRadix = 16;
        std::copy(std::begin(MemoryMap), std::end(MemoryMap), savedMap_);
        savedMapWords_ = MemoryMapWords;
        MemoryMapWords = 0;
        for (const MapRange& r : kBoardMap)
            AddMemoryMapRange(r.start, r.end);
        Poke(0x80000000, Bytes(16, 0));
        Poke(0x80000000, Bytes{'A', 'B', 0x82, 0xA0});
    }
    void TearDown() override
    {
        std::copy(std::begin(savedMap_), std::end(savedMap_), MemoryMap);
        MemoryMapWords = savedMapWords_;
        DefaultRadix = savedRadix_;
        EngineSession::TearDown();
    }
    static constexpr MapRange kBoardMap[] = {
        {0x80000000, 0x80FFFFFF}, {0xA0000000, 0xA0FFFFFF}, {0x9FC00000, 0x9FFFFFFF},
        {0xBFC00000, 0xBFFFFFFF}, {0xAB000000, 0xAB000FFF},
    };
    MapRange savedMap_[kMemoryMapRanges];
    uint32_t savedMapWords_ = 0;
    uint16_t savedRadix_ = 16;
    static std::string Text(unsigned message) { return Message(message).substr(1); }
};

struct ListCase {
    const char* command;
    Bytes bytes;   // at 80000000 afterwards
    uint32_t next;
};

TEST_F(EnterCommands, DataListsWriteTheirItems)
{
    const ListCase cases[] = {
        {"E 80000000,12,34", {0x12, 0x34, 0x82, 0xA0}, 0x80000002},
        {"EB 80000000,'AB',43", {'A', 'B', 'C', 0xA0}, 0x80000003},
        {"EW 80000000,1234,5678", {0x12, 0x34, 0x56, 0x78}, 0x80000004},
        {"ED 80000000,11223344", {0x11, 0x22, 0x33, 0x44}, 0x80000004},
        {"ES 80000000,1.5", {0x3F, 0xC0, 0x00, 0x00}, 0x80000004},
        {"EL 80000000,2.5", {0x40, 0x04, 0x00, 0x00}, 0x80000008},
    };
    for (const ListCase& c : cases) {
        EXPECT_THAT(Run(c.command), Not(HasSubstr(Text(kMessageBadData)))) << c.command;
        EXPECT_EQ(Peek(0x80000000, 4), c.bytes) << c.command;
        EXPECT_EQ(EnterNextAddress, c.next) << c.command;
    }
    // Without an address the list goes where the last E ended.
    Run("E 80000000,1");
    Run("E ,2,3");
    EXPECT_EQ(Peek(0x80000000, 3), (Bytes{1, 2, 3}));
}

TEST_F(EnterCommands, RefusedListsWriteNothing)
{
    struct Case {
        const char* command;
        unsigned message;
    } cases[] = {
        {"EB 80000000,'ABCDEFGHIJKLMNOPQ'", kMessageBadData},   // 17 characters
        {"E 80000000,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", kMessageBadData},
        // An unclosed string is the data list's error, with or without a ','.
        {"EB 80000000,'AB", kMessageBadData},
        {"EB 80000000,'A,B", kMessageBadData},
        {"E 80000000,12 34", kMessageBadData},
        {"E NOWHERE_AT_ALL,1", kMessageBadAddress},
        {"E 90000000,1", kMessageMapError},
        {"EQ 80000000,1", kMessageBadFormat},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(Run(c.command), HasSubstr(Text(c.message))) << c.command;
        EXPECT_EQ(Peek(0x80000000, 4), (Bytes{'A', 'B', 0x82, 0xA0})) << c.command;
    }
    // Sixteen characters are taken.
    Run("EB 80000000,'ABCDEFGHIJKLMNOP'");
    EXPECT_EQ(Peek(0x8000000F, 1), Bytes{'P'});
}

// The boot flash is a flash area of the demo's configuration, whose writes
// wait in the write-back buffer; the I/O area's ID register ignores writes.
TEST_F(EnterCommands, AWriteTheReadOnlyIdRegisterIgnoresFailsItsVerify)
{
    EXPECT_THAT(Run("E AB000000,12"), HasSubstr(Text(kMessageVerifyError)));
}

// A verify error ends A and the lines that were given to it: the rest of a
// command file is not run as commands.
TEST_F(EnterCommands, AVerifyErrorEndsTheLinesGivenToA)
{
    const std::string file = ::testing::TempDir() + "assemble-into-id.txt";
    std::ofstream(file) << "A AB000000\nnop\nPRINTF 'after the error'\n.\n";
    const std::string out = Run("< " + file);
    std::remove(file.c_str());
    EXPECT_THAT(out, HasSubstr(Text(kMessageVerifyError)));
    // Only as the echo of the line, never as PRINTF's output.
    for (std::size_t at = out.find("after the error"); at != std::string::npos;
         at = out.find("after the error", at + 1))
        EXPECT_EQ(out[at - 1], '\'') << out;
    EXPECT_EQ(CommandInputHandle, 0);
}

// The dialogue shows each item and takes a line for it: empty goes on, "-"
// back, "/" and an address elsewhere, a data list writes, "." ends.
TEST_F(EnterCommands, TheDialogueStepsThroughTheItems)
{
    EXPECT_EQ(Run("EB 80000000"), "EB 80000000\naddress  asc oct  dec hex data\n80000000 'A' 101   65 41  ");
    EXPECT_EQ(Run(""), "\n80000001 'B' 102   66 42  ");
    EXPECT_EQ(Run("-"), "-\n80000000 'A' 101   65 41  ");
    EXPECT_EQ(Run("55,66"), "55,66\n80000002 '.' 202 -126 82  ");
    EXPECT_EQ(Run("/80001000"), "/80001000\n80001000 '.' 000    0 00  ");
    EXPECT_THAT(Run("/NOWHERE_AT_ALL"), HasSubstr(Text(kMessageBadAddress) + "\n80001000 "));
    EXPECT_THAT(Run("."), HasSubstr(">"));
    EXPECT_EQ(Peek(0x80000000, 2), (Bytes{0x55, 0x66}));
    EXPECT_EQ(EnterNextAddress, 0x80001000u);
    // Halfwords show their characters from the most significant byte, a
    // Shift-JIS pair as one.
    EXPECT_EQ(Run("EW 80000002"),
              "EW 80000002\naddress   asc   oct    dec  hex   data\n80000002 '\x82\xA0' 101240 -32096 82A0  ");
    Run(".");
    EXPECT_THAT(Run("ED 80000000"), HasSubstr("80000000 'Uf\x82\xA0' 12531501240  1432781472 556682A0  "));
    Run(".");
}

class PortCommands : public EnterCommands { };

TEST_F(PortCommands, ReadOnceAndOverARange)
{
    Run("POD AB000010,12345678");
    Run("POW AB000014,ABCD");
    EXPECT_EQ(Run("PID AB000010"),
              "PID AB000010\naddress  : data     : bit data\n"
              "AB000010   12345678   0001 0010 0011 0100 0101 0110 0111 1000\n>");
    EXPECT_EQ(Run("PIW AB000014,AB000016"),
              "PIW AB000014,AB000016\naddress  : data     : bit data\n"
              "AB000014   ABCD       1010 1011 1100 1101\n"
              "AB000016   0000       0000 0000 0000 0000\n>");
    EXPECT_THAT(Run("PIB AB000000"), HasSubstr("AB000000    41        0100 0001\n"));   // the ID
    Run("POQ AB000018,1122334455667788");
    EXPECT_EQ(Run("PIQ AB000018"),
              "PIQ AB000018\naddress  : data              : bit data\n"
              "AB000018   11223344 55667788   0001 0001 0010 0010 0011 0011 0100 0100 "
              "0101 0101 0110 0110 0111 0111 1000 1000\n>");
}

TEST_F(PortCommands, RefusalsAndAFailedRead)
{
    struct Case {
        const char* command;
        unsigned message;
    } cases[] = {
        {"PIW AB000001", kMessageBadAddress},   // not aligned
        {"PID AB000012", kMessageBadAddress},
        {"PIL AB000010", kMessageBadAddress},
        {"PI AB000010,AB000000", kMessageBadAddress},   // the end below the start
        {"POD AB000010,XYZ_NOT_THERE", kMessageBadData},
        {"POB AB000010,1,/Cx", kMessageBadData},
    };
    for (const Case& c : cases)
        EXPECT_THAT(Run(c.command), HasSubstr(Text(c.message))) << c.command;
    // No device answers here: the read fails, told by the error word
    // whatever value came back, and the range ends there with the
    // emulator's reason; so does a write.
    for (const char* command : {"PID 9F000000,9F000008", "PID 70000000", "POD 9F000000,1"}) {
        EmuErrorText[0] = '\0';
        const std::string out = Run(command);
        ASSERT_NE(EmuErrorText[0], '\0') << command;
        EXPECT_THAT(out, HasSubstr(std::string("\n ") + EmuErrorText + "\n>")) << command;
        if (command[1] == 'I') {
            EXPECT_THAT(out, HasSubstr("address  : data     : bit data\n")) << command;
            EXPECT_THAT(out, Not(HasSubstr(std::string(command + 4, 8) + "   "))) << command;
        }
    }
}

// A key ends a repeated read: the reading is rewritten on one line, or with
// /S each gets a line; a repeated write goes on until a key too.
TEST_F(PortCommands, RepeatsUntilAKey)
{
    for (const char* command : {"PID AB000004,/C", "PID AB000004,/C,/S", "POD AB00001C,5A,/C3"}) {
        for (const char* p = command; *p; ++p)
            ui_.TypeChar(*p);
        const std::uint8_t* mark = ScrollBackRing.end;
        UiDouble::RunClock(true);
        EngineInputMailbox.character = '\r';
        ui_.RunUntilKeyWait(5);
        EXPECT_FALSE(ui_.IsWaitingForKey()) << command;
        EngineInputMailbox.character = 'x';
        ui_.RunUntilKeyWait();
        UiDouble::RunClock(false);
        EXPECT_TRUE(ui_.IsWaitingForKey()) << command;
        const std::string out = TextSince(mark);
        if (command[1] == 'I') {
            const bool ownLines = std::string(command).find("/S") != std::string::npos;
            // After the first reading the next one follows on its own line,
            // or rewrites the line.
            EXPECT_THAT(out, HasSubstr(ownLines ? "0000\nAB000004   " : "0000\rAB000004   ")) << command;
            EXPECT_THAT(out, Not(HasSubstr(ownLines ? "0000\rAB000004" : "0000\nAB000004"))) << command;
        }
    }
    EXPECT_EQ(Peek(kIoData3, 4), (Bytes{0, 0, 0, 0x5A}));
}

}   // namespace
