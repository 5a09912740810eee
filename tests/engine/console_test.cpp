// Console routing (line collector, capture, regions, command area), the
// copy file, console helpers and the argument parser.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_task_runner.h"
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "textscreen_fixture.h"

namespace {

// ---- Line collector ----

struct CollectCase {
    std::string input;
    std::vector<std::string> lines;
};

class LineCollectorTest : public TextScreenFixture, public ::testing::WithParamInterface<CollectCase> { };

TEST_P(LineCollectorTest, CollectsNonEmptyLines)
{
    char buffer[64];
    StartLineCollector(buffer, sizeof buffer);
    ConPuts(GetParam().input.c_str());
    StopLineCollector();
    std::vector<std::string> lines;
    for (const char* p = buffer; p < LineCollectorPtr; p += std::strlen(p) + 1)
        lines.emplace_back(p);
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(LineCollectorCount, GetParam().lines.size());
}

INSTANTIATE_TEST_SUITE_P(Inputs, LineCollectorTest,
                         ::testing::Values(CollectCase{"abc\r\ndef\n", {"abc", "def"}},
                                           CollectCase{"a\n\nb\n", {"a", "b"}},
                                           CollectCase{"\tx\nab\tc", {"        x", "ab      c"}},
                                           CollectCase{"\r\r\n", {}},
                                           // Bounded by the buffer: 64 bytes hold 63 and the NUL.
                                           CollectCase{std::string(80, 'z') + "\n", {std::string(63, 'z')}}));

// ---- Capture and regions ----

using ConsoleRoutingTest = TextScreenFixture;

TEST_F(ConsoleRoutingTest, CaptureStopsBeforeTheScreenWidth)
{
    char buffer[kCaptureBufferSize];
    BeginConsoleCapture(buffer);
    ConPuts(std::string(250, 'q').c_str());
    EXPECT_EQ(EndConsoleCapture(), kScreenColumns - 1);
    EXPECT_EQ(std::string(buffer), std::string(kScreenColumns - 1, 'q'));
    EXPECT_EQ(ConsoleCapturePtr, nullptr);
}

TEST_F(ConsoleRoutingTest, CaptureOutsideTheTaskLeavesOutColourEscapes)
{
    char buffer[kCaptureBufferSize];
    BeginConsoleCapture(buffer);
    ConPuts("\xFF\x03"
            "a\xFE"
            "b");
    EndConsoleCapture();
    EXPECT_STREQ(buffer,
                 "\x03"
                 "ab");
}

TEST_F(ConsoleRoutingTest, OtherRegionWritesTheScreen)
{
    SwitchRegion(kRegionCommand, kRegionCode);
    SetCursorCell(0, 2);
    ConPuts("code");
    EXPECT_EQ(Row(2), "code");
    EXPECT_EQ(RingText(), "");
}

TEST_F(ConsoleRoutingTest, CommandAreaOutsideTheTaskIsDropped)
{
    ConPuts("lost\n");
    EXPECT_EQ(Row(kCommandBottom - 1), "");
    EXPECT_EQ(RingText(), "");
}

TEST_F(ConsoleRoutingTest, CommandAreaInTheTaskReachesScreenAndRing)
{
    ConsoleTaskRunner task;
    task.Run([] { ConPuts("hi\nyou"); });
    EXPECT_EQ(RingText(), "hi\nyou");
    EXPECT_EQ(Row(kCommandBottom - 2), "hi");
    EXPECT_EQ(Row(kCommandBottom - 1), "you");
    EXPECT_EQ(ConsoleLastChar, 'u');
}

TEST_F(ConsoleRoutingTest, ListingOffDropsCommandAreaText)
{
    ConsoleListing = 0;
    ConsoleTaskRunner task;
    task.Run([] { ConPuts("quiet"); });
    ConsoleListing = 1;
    EXPECT_EQ(RingText(), "");
    EXPECT_EQ(Row(kCommandBottom - 1), "");
}

// A command's capture or line collection open at a yield, while the
// interface's refresh captures a window line of its own meanwhile: each
// keeps its text, and none of it reaches the command area.
TEST_F(ConsoleRoutingTest, InterfaceCaptureAtAYieldLeavesTheEnginesOutputAlone)
{
    char window[kCaptureBufferSize];
    ConsoleTaskRunner task;
    task.onRequest = [&](const TaskRequest&) {
        BeginConsoleCapture(window);
        ConPuts("R0 00000000");
        EndConsoleCapture();
    };
    char captured[kCaptureBufferSize];
    char collected[64] = {};
    uint16_t length = 0;
    task.Run([&] {
        BeginConsoleCapture(captured);
        ConPuts("\"1.1");
        RequestScreenRefresh();
        ConPuts("\\0\"");
        length = EndConsoleCapture();
        StartLineCollector(collected, sizeof collected);
        ConPuts("ab");
        RequestScreenRefresh();
        ConPuts("c\n");
        StopLineCollector();
    });
    EXPECT_EQ(task.Count(RequestRefresh), 2);
    EXPECT_STREQ(window, "R0 00000000");
    EXPECT_EQ(length, 7u);
    EXPECT_STREQ(captured, "\"1.1\\0\"");
    EXPECT_STREQ(collected, "abc");
    EXPECT_EQ(RingText(), "");
}

// ---- Output helpers ----

TEST_F(ConsoleRoutingTest, Helpers)
{
    char buffer[kCaptureBufferSize];
    auto captured = [&](auto print) {
        BeginConsoleCapture(buffer);
        print();
        EndConsoleCapture();
        return std::string(buffer);
    };
    EXPECT_EQ(captured([] { ConsolePrintf("%s=%d", "x", 3); }), "x=3");
    EXPECT_EQ(captured([] { ConPutsSkipColumns("abcdef", 2); }), "cdef");
    // The skip ends inside the double-byte character: a blank for its trail.
    EXPECT_EQ(captured([] { ConPutsSkipColumns("a\x82\xa0z", 2); }), " z");
    EXPECT_EQ(captured([] { ConPutsSkipColumns("a\x82\xa0z", 3); }), "z");
}

// ---- Copy file ----

class CopyFileTest : public TextScreenFixture {
protected:
    void SetUp() override
    {
        TextScreenFixture::SetUp();
        path =
            (std::filesystem::temp_directory_path() / ("veldrin-copy-" + std::to_string(getpid()) + ".txt")).string();
        std::filesystem::remove(path);
    }
    void TearDown() override
    {
        CloseCopyFile();
        std::filesystem::remove(path);
        TextScreenFixture::TearDown();
    }
    std::string FileText() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Print(const std::string& text)
    {
        ConsoleTaskRunner task;
        task.Run([&] { ConPuts(text.c_str()); });
    }
    std::string path;
};

TEST_F(CopyFileTest, WritesDosLinesAndEndsWithCtrlZ)
{
    ASSERT_EQ(OpenCopyFile(path.c_str(), 0), 0);
    Print("ab\nxy\bz\x01\x82\xa0\xFF\x02.\n");
    CloseCopyFile();
    EXPECT_EQ(FileText(), "ab\r\nxz\x82\xa0.\r\n\x1A");
}

TEST_F(CopyFileTest, AppendContinuesOverTheCtrlZ)
{
    ASSERT_EQ(OpenCopyFile(path.c_str(), 0), 0);
    Print("old");
    CloseCopyFile();
    ASSERT_EQ(OpenCopyFile(path.c_str(), 1), 0);
    Print("new");
    CloseCopyFile();
    EXPECT_EQ(FileText(), "oldnew\x1A");
}

TEST_F(CopyFileTest, AppendKeepsALastByteThatIsNoCtrlZ)
{
    std::ofstream(path, std::ios::binary) << "keep";
    ASSERT_EQ(OpenCopyFile(path.c_str(), 1), 0);
    Print("+");
    CloseCopyFile();
    EXPECT_EQ(FileText(), "keep+\x1A");
}

TEST_F(CopyFileTest, AppendCreatesAMissingFile)
{
    ASSERT_EQ(OpenCopyFile(path.c_str(), 1), 0);
    CloseCopyFile();
    EXPECT_EQ(FileText(), "\x1A");
}

// A write that fails closes the file with kMessageDiskFull: at the flush before a
// key wait the command has ended; a buffer filled within a command ends it.
TEST_F(CopyFileTest, WriteErrorClosesTheFileAndAborts)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    MainLoopReachedFlag = 1;
    for (const std::string& text : {std::string("x"), std::string(20000, 'x')}) {
        ASSERT_EQ(OpenCopyFile("/dev/full", 0), 0);
        bool returned = false;
        ConsoleTaskRunner task;
        task.Run([&] {
            ConPuts(text.c_str());
            returned = true;
            FlushCopyFile();
        });
        EXPECT_EQ(returned, text.size() == 1) << text.size();
        EXPECT_EQ(CopyFileHandle, 0);
        EXPECT_EQ(EngineErrorWord, 1);
        EngineErrorWord = 0;
    }
}

TEST_F(CopyFileTest, BackspaceErasesAByteAlreadyWritten)
{
    ASSERT_EQ(OpenCopyFile(path.c_str(), 0), 0);
    Print("xy");
    FlushCopyFile();
    Print("\bz");
    CloseCopyFile();
    EXPECT_EQ(FileText(), "xz\x1A");
}

// ---- Command-input file ----

TEST_F(CopyFileTest, CommandInputFileLifecycle)
{
    EXPECT_EQ(OpenCommandInputFile("/no/such/file"), -1);
    EXPECT_EQ(CommandInputHandle, 0);
    std::ofstream(path, std::ios::binary) << "x";
    ASSERT_EQ(OpenCommandInputFile(path.c_str()), 0);
    EXPECT_GT(CommandInputHandle, 0);
    CloseCommandInputFile();
    EXPECT_EQ(CommandInputHandle, 0);
}

TEST_F(CopyFileTest, CommandFileBytesAsInput)
{
    std::ofstream(path, std::ios::binary) << "ab\ncd\r\n\x03z";
    ASSERT_EQ(OpenCommandInputFile(path.c_str()), 0);
    std::string read;
    ConsoleTaskRunner task;
    task.Run([&] {
        for (int i = 0; i < 8; ++i)
            read += static_cast<char>(WaitInputChar());
    });
    // A lone LF reads as CR; Ctrl+C is never returned.
    EXPECT_EQ(read, "ab\rcd\r\nz");
    CloseCommandInputFile();
}

class UserBreakTest : public TextScreenFixture, public ::testing::WithParamInterface<int> { };

TEST_P(UserBreakTest, KeyDuringALongCommand)
{
    UserBreakFlag = 0;
    EngineInputMailbox = {};
    EngineInputMailbox.character = static_cast<uint16_t>(GetParam());
    InputPoll.lastTick = GetTickCountMs() - 10000;   // the poll is due
    int first = -1, second = -1;
    ConsoleTaskRunner task;
    task.Run([&] {
        first = CheckUserBreak();
        second = CheckUserBreak();
    });
    bool isBreak = GetParam() == 3 || GetParam() == 0x1B;
    EXPECT_EQ(first, isBreak ? 1 : 0);
    EXPECT_EQ(second, first) << "a break stays until the next input is read";
    UserBreakFlag = 0;
    EngineInputMailbox = {};
}

INSTANTIATE_TEST_SUITE_P(Keys, UserBreakTest, ::testing::Values(3, 0x1B, 'a', 0));

// ---- Argument parser ----

class ArgumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineErrorWord = 0;
        DefaultRadix = 16;
        ArgColonEndsFlag = 0;
    }
    void TearDown() override { EngineErrorWord = 0; }
    void Parse(const char* text)
    {
        StrCopyLen(line, text);
        ParseCursor = line;
    }
    std::string Rest() const { return ParseCursor; }
    char line[256];
};

struct EndCase {
    const char* text;
    const char* rest;   // where the argument ended
};

class ArgumentEndTest : public ArgumentTest, public ::testing::WithParamInterface<EndCase> { };

TEST_P(ArgumentEndTest, EndsAtTheTopLevelDelimiter)
{
    Parse(GetParam().text);
    EvalArgument();
    EXPECT_EQ(Rest(), GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Delimiters, ArgumentEndTest,
                         ::testing::Values(EndCase{"(1,2),3", ",3"}, EndCase{"  12 34", " 34"}, EndCase{"12;x", ";x"},
                                           EndCase{"12/H", "/H"}, EndCase{"12/h,3", "/h,3"}, EndCase{"'x,y',6", ",6"},
                                           EndCase{"'(',2", ",2"}, EndCase{"7\t8", "\t8"}));

TEST_F(ArgumentTest, ValuesAndRadix)
{
    Parse("10 ,10, 10,$10");
    EXPECT_EQ(ParseValueArg(), 0x10u);
    EXPECT_EQ(ParseNextArg(), 0x10u);
    ParseCursor += 1;   // the comma
    EXPECT_EQ(ParseDecimalArg(), 10u);
    ParseCursor += 1;
    EXPECT_EQ(ParseDecimalArg(), 0x10u) << "a radix prefix is read as it stands";
    EXPECT_EQ(DefaultRadix, 16);
    EXPECT_EQ(EngineErrorWord, 0);
}

TEST_F(ArgumentTest, UnclosedQuoteOrBracketIsAnError)
{
    for (const char* text : {"'x,y", "(1,2"}) {
        EngineErrorWord = 0;
        Parse(text);
        EXPECT_EQ(EvalArgument(), 0u) << text;
        EXPECT_NE(EngineErrorWord, 0) << text;
    }
}

TEST_F(ArgumentTest, ColonEndsOnlyForTheFlashAreaLine)
{
    Parse("10:20");
    ArgColonEndsFlag = 1;
    EXPECT_EQ(EvalArgument(), 0x10u);
    EXPECT_EQ(Rest(), ":20");
}

TEST_F(ArgumentTest, ErrorWordStopsEveryParser)
{
    Parse("  ON 12");
    EngineErrorWord = 1;
    EXPECT_EQ(EvalArgument(), 0u);
    EXPECT_EQ(ParseDecimalArg(), 0u);
    SkipBlanksAtCursor();
    EXPECT_EQ(MatchKeyword("ON"), 0);
    EXPECT_EQ(Rest(), "  ON 12");
}

TEST_F(ArgumentTest, Keywords)
{
    Parse("ONE");
    EXPECT_EQ(MatchKeyword("ON"), 0);
    EXPECT_EQ(Rest(), "E");
    EXPECT_EQ(MatchKeyword("OFF"), 1);
    EXPECT_EQ(Rest(), "E");
    char text[] = "clr rest";
    EXPECT_EQ(MatchKeywordAt("CLR", text), text + 3);
    EXPECT_EQ(MatchKeywordAt("CLEAR", text), nullptr);
}

TEST_F(ArgumentTest, SizeLetter)
{
    Parse("w 10");
    ParseSizeLetter();
    EXPECT_EQ(SizeLetter, 'W');
    EXPECT_EQ(Rest(), " 10");
    Parse("x");
    ParseSizeLetter();
    EXPECT_EQ(SizeLetter, 'B');
    EXPECT_EQ(Rest(), "x");
}

struct FloatCase {
    const char* text;
    double value;
    bool error;
    const char* rest;
};

class FloatArgTest : public ArgumentTest, public ::testing::WithParamInterface<FloatCase> { };

TEST_P(FloatArgTest, ParsesWithoutTheLocale)
{
    Parse(GetParam().text);
    double value = -1;
    ParseFloatArg(&value);
    EXPECT_EQ(EngineErrorWord != 0, GetParam().error);
    if (!GetParam().error) {
        EXPECT_DOUBLE_EQ(value, GetParam().value);
        EXPECT_EQ(Rest(), GetParam().rest);
    }
}

INSTANTIATE_TEST_SUITE_P(Floats, FloatArgTest,
                         ::testing::Values(FloatCase{" 1.5,2", 1.5, false, ",2"},
                                           FloatCase{"+2.5e3)", 2500, false, ")"}, FloatCase{"-0.25", -0.25, false, ""},
                                           FloatCase{"1E-2 x", 0.01, false, " x"}, FloatCase{"1.5x", 0, true, ""},
                                           FloatCase{",", 0, true, ""}));

TEST_F(ArgumentTest, SmallPredicates)
{
    EXPECT_EQ(IsDigit('7'), 1);
    EXPECT_EQ(IsDigit('a'), 0);
    char text[] = " \t\x01\x81x";
    EXPECT_EQ(SkipBlankChars(text), text + 3);
}

}   // namespace
