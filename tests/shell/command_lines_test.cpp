// Command lines typed or read from a file, run by the real engine behind
// the frame: what a line parses and what it prints stay its own, while the
// data windows refresh between the engine's yields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/textscreen.h"
#include "platform/system/clock.h"
#include "program/backtrace.h"
#include "resources/message_ids.h"
#include "shell/cmdwindow.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell_test_main.h"
#include "target/run_control.h"

namespace {

// While one lives each reading of the system tick comes a few milliseconds
// after the one before, as on a busy machine: the data windows' refresh, due
// once per engine tick while a command runs, then falls on the same yields
// of the lines in every run.
class SlowClock {
public:
    explicit SlowClock(uint32_t step)
    {
        Step = step;
        Now = 0;
        SetTickSource([] { return Now += Step; });
    }
    ~SlowClock() { SetTickSource(nullptr); }

private:
    static inline uint32_t Step, Now;
};

// Runs the lines from a command file, one after the other with no key wait
// between them, and the engine until it waits at the prompt again.
void RunCommandFile(const std::string& lines)
{
    const std::string name = (std::filesystem::current_path() / "lines.cmd").string();
    std::ofstream(name, std::ios::binary) << lines;
    const std::string command = "<" + name + "\r";
    QueueTypedText(command.c_str(), 1);
    TickUntil(20000, [] { return TypedInputQueue == nullptr && EngineWaitState == WaitStateKey; });
    EXPECT_EQ(EngineWaitState, WaitStateKey) << "the lines did not end";
}

std::string FileText(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The scroll-back's lines, oldest first.
std::vector<std::string> ScrollBackLines()
{
    std::vector<std::string> lines;
    char text[kScrollBackTextSize];
    for (uint8_t* line = ScrollBackRing.start; line != ScrollBackRing.end;) {
        line = DrawScrollBackLine(text, line);
        lines.emplace_back(text);
    }
    return lines;
}

// The scroll-back's lines after the last one that is `line`.
std::vector<std::string> LinesAfter(const std::string& line)
{
    std::vector<std::string> lines = ScrollBackLines();
    auto last = std::find(lines.rbegin(), lines.rend(), line);
    return {last.base(), lines.end()};
}

// Ticks until the engine waits for a key at the prompt with the target
// stopped and no message waiting for the status bar.
void TickUntilPrompt()
{
    TickUntil(10000, [] { return RunState == 0 && EngineWaitState == WaitStateKey && EngineMessageWord == 0; });
    EXPECT_EQ(RunState, 0u) << "the target did not stop";
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// dry loaded and unwound as make run has it (-XG), so that the back-trace
// window lists its frames with their source lines; numbers are read in hex,
// whatever radix an earlier test set.
class CommandLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        DefaultRadix = 16;
        ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    }
    void TearDown() override { DefaultRadix = SavedRadix; }

    GccToolchainScope Gcc;
    const uint16_t SavedRadix = DefaultRadix;
};

// A window's refresh formats its lines on the interface's stack while a
// command may wait at a yield with its line in the command buffer.
TEST_F(CommandLinesTest, DataWindowRefreshLeavesTheCommandLine)
{
    RunCommandFile("G 80000284\r\n");
    const char line[] = "G ,800002A0";
    std::strcpy(CommandBuffer, line);
    MainFrameWindow->RefreshDataWindows();
    char frame[kBacktraceLineSize];
    GetBacktraceLine(frame, 0);
    EXPECT_NE(std::strstr(frame, "DRY.C"), nullptr) << frame;
    EXPECT_STREQ(CommandBuffer, line);
}

// Twenty G lines from a command file each stop where they should, however
// the windows' refreshes fall between the engine's yields: on a machine
// slowed by a few steps of the tick.
TEST_F(CommandLinesTest, GoLinesUnderLoadEachStopAtTheBreakpoint)
{
    constexpr int kGoLines = 20;
    // The copy goes to the working folder: a relative name would be taken
    // from the program's folder.
    const std::string copy = (std::filesystem::current_path() / "go-lines.log").string();
    std::string lines = ">" + copy + "\r\nBP 80000284\r\n";
    for (int i = 0; i < kGoLines; ++i)
        lines += "G ,800002A0\r\n";
    lines += ">\r\nBC *\r\n";
    const std::string refusal = LoadMessageText(kMessageBadAddress) + 2;   // after "\n "
    for (uint32_t step : {1u, 2u, 3u}) {
        SCOPED_TRACE(step);
        {
            SlowClock slow(step);
            RunCommandFile(lines);
        }
        const std::string log = FileText(copy);
        // The break address lies in the delay slot of the loop's branch back
        // to the breakpoint: the G lines stop in turn at the breakpoint and
        // at the branch.
        EXPECT_EQ(Count(log, "\t80000284 "), size_t{kGoLines / 2});
        EXPECT_EQ(Count(log, "\t8000029C "), size_t{kGoLines / 2});
        EXPECT_EQ(Count(log, refusal), 0u);
    }
}

// A failed load's end word goes over the progress figures only: the
// message printed before it keeps its line whole.
TEST_F(CommandLinesTest, FailedLoadKeepsItsMessageWhole)
{
    RunCommandFile("L no-such-program\r\n");
    const std::string message = LoadMessageText(kMessageNoFile) + 1;   // after "\n"
    int row = TextScreen.rows - 1;
    while (row > 0 && ScreenRowText(row).rfind("Error", 0) != 0)
        --row;
    ASSERT_GT(row, 0) << "no end word";
    EXPECT_EQ(ScreenRowText(row), "Error");
    EXPECT_EQ(ScreenRowText(row - 1), message);
}

// The stop of a run shows its breakpoint in the status bar and waits for
// the bar to take it; what is typed meanwhile reaches the next line as
// typed.
TEST_F(CommandLinesTest, KeysTypedWhileTheStopMessageWaitsReachTheNextLine)
{
    EngineTimerHold hold;
    TypeText(CommandWindow, "BP 80000284\rG ,/W\r");
    ASSERT_EQ(EngineMessageWord, 0x4000) << "the breakpoint's number waits for the status bar";
    TypeText(CommandWindow, "? 7\r");
    TickUntilPrompt();
    std::vector<std::string> lines = LinesAfter(">G ,/W");
    EXPECT_NE(std::find(lines.begin(), lines.end(), ">? 7"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "(int ) 7 (0x7)"), lines.end());
    TypeText(CommandWindow, "BC *\r");
}

// A free run's stop is noticed while a line is being typed: the stop is
// shown and the line goes on after the new prompt, once in the scroll-back.
TEST_F(CommandLinesTest, LineBeingTypedWhenAFreeRunStopsGoesOnAfterTheStop)
{
    EngineTimerHold hold;
    TypeText(CommandWindow, "G\r");
    ASSERT_TRUE(RunState & 1) << "dry runs on";
    TypeText(CommandWindow, "? 7");
    SendKey(CommandWindow, Qt::Key_Escape, QString(QChar(0x1B)), Qt::NoModifier);
    TickUntilPrompt();
    TypeText(CommandWindow, "\r");
    std::vector<std::string> lines = LinesAfter(">G");
    ASSERT_EQ(std::count(lines.begin(), lines.end(), ">? 7"), 1);
    auto line = std::find(lines.begin(), lines.end(), ">? 7");
    ASSERT_NE(line + 1, lines.end());
    EXPECT_EQ(line[1], "(int ) 7 (0x7)");
}

}   // namespace
