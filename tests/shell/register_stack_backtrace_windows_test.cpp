// The register, stack and back-trace windows over dry stopped in Proc1:
// their lines, the register edits that reach the target and the code
// window, the display options and the jump from a frame to its source.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/dialog_base.h"
#include "shell/data_windows.h"
#include "shell/engine_tick.h"
#include "shell/load_program_file.h"
#include "shell/mainwindow.h"
#include "shell_test_main.h"
#include "target/memory_layer.h"
#include "target/emulator_calls.h"
#include "target/registers.h"

namespace {

constexpr uint32_t kPcLine = 32, kSpRow = 29;

// Formats a value as eight zero-padded upper-case hex digits, the form the windows print, so that
// 0x1F0 becomes "000001F0". The 16-byte buffer leaves room for the terminator.
std::string Hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// A failed lookup is recorded without stopping the test, and 0 is returned. Any comparison against
// that 0 then fails visibly instead of going on with a stale address.
uint32_t SymbolAddress(const char* name)
{
    uint32_t address = 0;
    EXPECT_TRUE(GetSymbolAddress(name, &address)) << name;
    return address;
}

// Sends one CommandEvent through window.Find, which must handle the id. The same helper asks
// whether a command is enabled (and checked) with the Enable kind, and runs it with the Execute
// kind. In that second use the returned Enabled flag is usually ignored.
bool Ask(CommandEvent::Kind kind, TSubWindow& window, uint16_t id, bool* checked = nullptr)
{
    CommandEvent event{id, kind};
    EXPECT_TRUE(window.Find(event)) << id;
    if (checked)
        *checked = event.Checked;
    return event.Enabled;
}

class StoppedInProc1 : public ::testing::Test {
protected:
    // Every test starts with dry loaded and stopped at the first instruction of Proc1, with all
    // three windows' display flags cleared.
    void SetUp() override
    {
        TestFrame();
        // The PC is taken before the load so that TearDown can put it back for the tests that
        // follow in the same frame.
        startPc_ = RegisterCache.low[kPcLine];
        ToolchainKind = 4;
        ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
        // The run goes on over engine ticks. The loop stops as soon as the PC reaches Proc1, or
        // after 20 ticks, and the assertion below catches a run that never got there.
        TypeText(CommandWindow, "G Proc1\r");
        for (int i = 0; i < 20 && RegisterCache.low[kPcLine] != SymbolAddress("Proc1"); ++i)
            RunTick();
        ASSERT_EQ(RegisterCache.low[kPcLine], SymbolAddress("Proc1"));
        // Cleared bits are the default display. The option test relies on every bit starting at 0,
        // so that its first Enable query reports no check mark.
        RegisterWindowFlags = StackWindowFlags = BacktraceWindowFlags = 0;
    }

    // The later tests of the frame find the PC where the start left it.
    void TearDown() override
    {
        RegisterWindowFlags = StackWindowFlags = BacktraceWindowFlags = 0;
        // The PC is restored by typing a command into the command window, and the four ticks let
        // the engine take it.
        TypeText(CommandWindow, ("_PC=" + Hex8(startPc_) + "\r").c_str());
        for (int i = 0; i < 4; ++i)
            RunTick();
        // The run to Proc1 counted ticks of a standing hint; nothing after it
        // clears the count.
        HintTicks = 0;
    }

    uint32_t startPc_ = 0;

    // Reads a line with kNoCursorRow, so no cursor highlight is part of the returned text.
    static std::string Line(TSubWindow& window, uint32_t line)
    {
        char text[kLineWorkSize];
        window.GetLine(kNoCursorRow, line, text, sizeof text);
        return text;
    }

    // The highlight on a line, as a paint of it leaves it.
    static void SelectLine(TSubWindow& window, uint32_t line)
    {
        window.TopLine = 0;
        window.CursorRow = static_cast<uint16_t>(line);
        // PaintedCursorRow is set one past the line so that it differs from CursorRow when the
        // GetLine call below draws the cursor row.
        window.PaintedCursorRow = static_cast<uint16_t>(line + 1);
        char text[kLineWorkSize];
        window.GetLine(window.CursorRow, line, text, sizeof text);
    }

    // The three accessors cast DebugWindowTable entries by kind. They rely on the table holding a
    // window of the matching class at KindRegister, KindStack and KindBacktrace.
    TRegWindow& Registers() { return *static_cast<TRegWindow*>(DebugWindowTable[KindRegister]); }
    TStackWindow& Stack() { return *static_cast<TStackWindow*>(DebugWindowTable[KindStack]); }
    TBtraceWindow& Backtrace() { return *static_cast<TBtraceWindow*>(DebugWindowTable[KindBacktrace]); }
};

TEST_F(StoppedInProc1, RegisterLinesFollowAStep)
{
    TRegWindow& window = Registers();
    window.Update(1);
    // With every flag clear, the register window has 35 lines. Setting kRegisterFlagCp0 raises
    // this to 62, as a later test shows.
    EXPECT_EQ(window.TotalLines, 35u);
    EXPECT_NE(Line(window, kPcLine).find(Hex8(SymbolAddress("Proc1"))), std::string::npos);
    // F10 steps once, and the ticks let the engine finish the step. The register window then shows
    // the new PC without another Update call.
    SendKey(CommandWindow, Qt::Key_F10, QString(), Qt::NoModifier);
    for (int i = 0; i < 4; ++i)
        RunTick();
    const uint32_t pc = RegisterCache.low[kPcLine];
    ASSERT_NE(pc, SymbolAddress("Proc1"));
    EXPECT_NE(Line(window, kPcLine).find(Hex8(pc)), std::string::npos);
    // KeyF6 toggles the symbol column, so the second press below takes " Proc1" away again.
    window.KeyF6();   // the symbol of each value
    EXPECT_NE(Line(window, kPcLine).find(" Proc1"), std::string::npos) << Line(window, kPcLine);
    window.KeyF6();
    EXPECT_EQ(Line(window, kPcLine).find(" Proc1"), std::string::npos);
}

TEST_F(StoppedInProc1, SteppingThePcReachesTheTargetAndTheCodeWindow)
{
    TRegWindow& window = Registers();
    window.Update(1);
    SelectLine(window, kPcLine);
    // Command kCmRegisterFirst + 3 decrements the selected register by 1 and kCmRegisterFirst + 2
    // increments it. If Proc1 were at 0x80001000, the PC would go to 0x80000FFF and then back.
    ASSERT_TRUE(Ask(CommandEvent::Enable, window, kCmRegisterFirst + 3));
    const uint32_t pcLine = CodePane.pcLine;
    ASSERT_NE(pcLine, kNoPcLine);
    Ask(CommandEvent::Execute, window, kCmRegisterFirst + 3);   // decrement
    EXPECT_EQ(GetTargetPc(), SymbolAddress("Proc1") - 1);
    // The code pane's PC line follows the target's PC at once. It moves away after the decrement
    // and returns to the saved line after the increment.
    EXPECT_NE(CodePane.pcLine, pcLine);
    Ask(CommandEvent::Execute, window, kCmRegisterFirst + 2);   // increment
    EXPECT_EQ(GetTargetPc(), SymbolAddress("Proc1"));
    EXPECT_EQ(CodePane.pcLine, pcLine);
}

// A value typed into a register line's dialog reaches the target and the
// windows that show it: the stack window follows a new SP, the code window
// a new PC (Enter on its line).
TEST_F(StoppedInProc1, AValueFromTheRegisterDialogReachesTheTargetAndTheWindows)
{
    TRegWindow& window = Registers();
    window.Update(1);
    const uint32_t sp = RegisterCache.low[kSpRow], newSp = sp - 0x100;
    ASSERT_EQ(WriteTargetWord(newSp, 0x12345678), 0);
    SelectLine(window, kSpRow);
    {
        // DialogAnswer handles the dialog that the command opens while this scope is alive. The
        // lambda checks that the edit box starts with the current SP in Hex8 form, then types the
        // new value and presses OK.
        DialogAnswer answer([&](QDialog& dialog) {
            QLineEdit* edit = dialog.findChild<QLineEdit*>("edit135");
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text().toStdString(), Hex8(sp));
            EXPECT_EQ(dialog.findChild<QGroupBox*>("group136")->title().toStdString(), "R29(sp)");
            edit->setText(QString::fromStdString(Hex8(newSp)));
            SettledPicture(dialog, "register_value_dialog.png");
            PressDialogButton(dialog, "ok");
        });
        Ask(CommandEvent::Execute, window, kCmRegisterFirst);
    }
    uint64_t target = 0;
    // Reads the target's own register with index 2 * kSpRow. Only its low 32 bits are compared
    // with the SP that was typed.
    ZxeBinding::GetReg64(2 * kSpRow, &target);
    EXPECT_EQ(static_cast<uint32_t>(target), newSp);
    EXPECT_NE(Line(window, kSpRow).find(Hex8(newSp)), std::string::npos);
    EXPECT_NE(Line(Stack(), 0).find("12345678"), std::string::npos) << Line(Stack(), 0);
    // SP goes back by a typed command before the PC half of the test, so only the PC differs from
    // the start when TearDown runs.
    TypeText(CommandWindow, ("_SP=" + Hex8(sp) + "\r").c_str());

    const uint32_t pcLine = CodePane.pcLine;
    SelectLine(window, kPcLine);
    {
        DialogAnswer answer([&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("edit135")->setText(QString::fromStdString(Hex8(SymbolAddress("Proc2"))));
            PressDialogButton(dialog, "ok");
        });
        // Return on a register line opens the same value dialog as kCmRegisterFirst.
        SendKey(&window, Qt::Key_Return, "\r", Qt::NoModifier);
    }
    EXPECT_EQ(GetTargetPc(), SymbolAddress("Proc2"));
    EXPECT_NE(CodePane.pcLine, pcLine);
}

TEST_F(StoppedInProc1, StepsAreOfferedOnTheGeneralRegistersAndThePcOnly)
{
    TRegWindow& window = Registers();
    RegisterWindowFlags = kRegisterFlagCp0;
    // The Cp0 flag adds 27 lines, so the window has 62 instead of 35.
    window.Update(1);
    EXPECT_EQ(window.TotalLines, 62u);
    for (uint32_t line : {1u, 32u}) {
        SelectLine(window, line);
        EXPECT_TRUE(Ask(CommandEvent::Enable, window, kCmRegisterFirst + 1)) << line;
    }
    for (uint32_t line : {33u, 34u, 40u}) {
        SelectLine(window, line);
        EXPECT_FALSE(Ask(CommandEvent::Enable, window, kCmRegisterFirst + 1)) << line;
        // Even when a stale menu sends it, the command does nothing there.
        const uint32_t hi = RegisterCache.low[33];
        // Executing the increment on a line where it is disabled must leave RegisterCache.low[33]
        // as it was.
        Ask(CommandEvent::Execute, window, kCmRegisterFirst + 2);
        EXPECT_EQ(RegisterCache.low[33], hi);
    }
    // kCmRegisterCp0 toggles the flag off again, giving back the 35-line layout.
    Ask(CommandEvent::Execute, window, kCmRegisterCp0);
    EXPECT_EQ(window.TotalLines, 35u);
}

// One display option: its command id, the flag word it toggles, its bit in that word, and the
// DebugWindowTable kind of the window that handles the command.
struct OptionCase {
    uint16_t id;
    uint16_t* flags;
    uint16_t bit;
    int kind;
};

TEST_F(StoppedInProc1, OptionCommandsToggleTheirBitsWithACheckMark)
{
    const OptionCase cases[] = {
        {kCmRegisterFirst + 4, &RegisterWindowFlags, 0x1, KindRegister},
        {kCmRegisterFirst + 5, &RegisterWindowFlags, 0x2, KindRegister},
        {kCmRegisterFirst + 6, &RegisterWindowFlags, 0x4, KindRegister},
        {kCmRegisterCp0, &RegisterWindowFlags, 0x100, KindRegister},
        {kCmTlb, &RegisterWindowFlags, 0x400, KindRegister},
        {kCmRegister64, &RegisterWindowFlags, 0x1000, KindRegister},
        {kCmStackSymbol, &StackWindowFlags, 0x1, KindStack},
        {kCmStackAddress, &StackWindowFlags, 0x2, KindStack},
        {kCmBacktraceLine, &BacktraceWindowFlags, 0x1, KindBacktrace},
        {kCmBacktraceAddress, &BacktraceWindowFlags, 0x2, KindBacktrace},
    };
    SelectLine(Registers(), 4);
    // Each command must be enabled and unchecked at first. Executing it sets its bit and shows the
    // check mark, and executing it again clears the bit, so every case leaves its flags as it
    // found them.
    for (const OptionCase& c : cases) {
        auto& window = *static_cast<TSubWindow*>(DebugWindowTable[c.kind]);
        bool checked = true;
        EXPECT_TRUE(Ask(CommandEvent::Enable, window, c.id, &checked)) << c.id;
        EXPECT_FALSE(checked) << c.id;
        Ask(CommandEvent::Execute, window, c.id);
        EXPECT_EQ(*c.flags & c.bit, c.bit) << c.id;
        Ask(CommandEvent::Enable, window, c.id, &checked);
        EXPECT_TRUE(checked) << c.id;
        Ask(CommandEvent::Execute, window, c.id);
        EXPECT_EQ(*c.flags & c.bit, 0) << c.id;
    }
    // The FPU commands stay disabled in this setup.
    EXPECT_FALSE(Ask(CommandEvent::Enable, Registers(), kCmRegisterFpu));
    EXPECT_FALSE(Ask(CommandEvent::Enable, Registers(), kCmFpuPrecision));
}

TEST_F(StoppedInProc1, StackLinesAreTheWordsFromSp)
{
    TStackWindow& window = Stack();
    EXPECT_EQ(window.TotalLines, 128u);
    const uint32_t sp = RegisterCache.low[kSpRow];
    ASSERT_EQ(WriteTargetWord(sp + 8, SymbolAddress("Proc1")), 0);
    const std::string line = Line(window, 2);
    EXPECT_NE(line.find(Hex8(SymbolAddress("Proc1"))), std::string::npos) << line;
    // With the flags clear, a word equal to a symbol's address is shown only as hex. KeyF6 adds
    // the symbol name, and KeyF7 then adds the word's own address in brackets.
    EXPECT_EQ(line.find("Proc1"), std::string::npos);
    EXPECT_NE(Line(window, 127).find(Hex8(ReadTargetWord(sp + 4 * 127))), std::string::npos);
    window.KeyF6();
    EXPECT_NE(Line(window, 2).find(" Proc1"), std::string::npos);
    window.KeyF7();
    EXPECT_NE(Line(window, 2).find("[" + Hex8(sp + 8) + "]"), std::string::npos);
}

TEST_F(StoppedInProc1, BacktraceLinesAndTheJumpToAFrame)
{
    TBtraceWindow& window = Backtrace();
    window.Update(1);
    ASSERT_GE(window.TotalLines, 2u);
    char full[kLineWorkSize];
    GetBacktraceLine(full, 0);
    const std::string line = Line(window, 0);
    EXPECT_NE(line.find("Proc1"), std::string::npos) << line;
    // The separator, then the frame's text without its address word.
    const std::string afterSource(full + 21);
    // GetBacktraceLine gives the full frame text: a 20-column source field, the separator at index
    // 20, then the address word, a blank and the call. The default display keeps the separator and
    // drops the address word, so "DRY.C(120)          |80001000 Proc1(1, 2)" shows as "|Proc1(1,
    // 2)".
    EXPECT_EQ(line, full[20] + afterSource.substr(afterSource.find(' ') + 1));
    window.KeyF9();   // the source column back in front
    EXPECT_EQ(Line(window, 0).substr(0, 20), std::string(full, 20));

    window.TopLine = 0;
    // Row 1 holds the caller's frame.
    window.CursorRow = 1;   // main's frame
    GetBacktraceLine(full, 1);
    ASSERT_TRUE(Ask(CommandEvent::Enable, window, kCmInspect));
    // With inspection enabled, KeyF6 copies the frame's full line into TypedTextBuffer and
    // activates the code window. WatchReturnKind is set to KindBacktrace + 1, so that the ticks
    // below bring the back-trace window back to the front and reset WatchReturnKind to 0.
    window.KeyF6();
    EXPECT_STREQ(TypedTextBuffer, full);
    EXPECT_TRUE(CodeWindowActive());
    EXPECT_EQ(WatchReturnKind, KindBacktrace + 1);
    for (int i = 0; i < 14; ++i)
        RunTick();
    EXPECT_EQ(ActiveWindowKind, KindBacktrace);
    EXPECT_EQ(WatchReturnKind, 0);
}

// Where no caller is found short of main, the line below the outermost frame
// says that the back-trace stops there; it is no frame to inspect.
TEST_F(StoppedInProc1, BacktraceSaysWhereItStopsShortOfMain)
{
    const uint32_t ra = RegisterCache.low[31];
    // With r31 equal to the PC, the walk finds a caller at the same place. The result is one frame
    // plus a closing message line, and inspection is disabled on that line.
    RegisterCache.low[31] = RegisterCache.low[kPcLine];   // a caller that makes no progress
    TBtraceWindow& window = Backtrace();
    window.Update(1);
    ASSERT_EQ(window.TotalLines, 2u);
    EXPECT_NE(Line(window, 0).find("Proc1"), std::string::npos) << Line(window, 0);
    EXPECT_EQ(Line(window, 1), LoadMessageText(kMessageBacktraceCutShort));
    SelectLine(window, 1);
    EXPECT_FALSE(Ask(CommandEvent::Enable, window, kCmInspect));
    // r31 is restored and the window updated, so the frames are rebuilt from the real registers
    // before TearDown.
    RegisterCache.low[31] = ra;
    window.Update(1);
}

// A line shorter than the source column ends where it ends: nothing of the
// buffer past its end is shown.
// A load again puts the PC at the start-up routine: the back trace ends
// there, whatever r31 still holds from the run.
TEST_F(StoppedInProc1, BacktraceAfterALoadAgainIsTheStartRoutineAlone)
{
    // The precondition is more than one frame, so that the single line after the reload shows a
    // real change.
    ASSERT_GT(Backtrace().TotalLines, 1u);
    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    for (int i = 0; i < 4; ++i)
        RunTick();
    // A reload puts the PC at _start. The four ticks let the load's effects reach the windows.
    ASSERT_EQ(RegisterCache.low[kPcLine], SymbolAddress("_start"));
    EXPECT_EQ(Backtrace().TotalLines, 1u);
    EXPECT_NE(Line(Backtrace(), 0).find("_start()"), std::string::npos) << Line(Backtrace(), 0);
}

TEST(BacktraceDisplayText, ColumnsByTheFlags)
{
    char full[kLineWorkSize] = {};
    // The full line is built exactly as the windows expect: the source padded with "%-20s" to 20
    // columns, then '|' at index 20, then "address call".
    std::snprintf(full, sizeof full, "%-20s|%s", "DRY.C(120)", "80001000 Proc1(1, 2)");
    char shortLine[kLineWorkSize] = {};
    // The 41 bytes copied include a NUL right after "short", followed by more text. The display
    // must stop at that NUL, giving "" with no flags and "short" with the source column.
    std::memcpy(shortLine, "short\0hidden-words-past-the-end 1234 tail", 41);
    const struct {
        const char* line;
        uint16_t flags;
        const char* shown;
    } cases[] = {
        {full, 0, "|Proc1(1, 2)"},
        {full, kBacktraceShowSource, "DRY.C(120)          |Proc1(1, 2)"},
        {full, kBacktraceShowAddress, "|80001000 Proc1(1, 2)"},
        {full, kBacktraceShowSource | kBacktraceShowAddress, full},
        {shortLine, 0, ""},
        {shortLine, kBacktraceShowSource, "short"},
    };
    for (const auto& c : cases) {
        char shown[kLineWorkSize];
        BacktraceDisplayText(c.line, c.flags, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.flags;
    }
    char small[8];
    // An 8-byte output holds seven characters and the terminator, so the source column is cut to
    // "DRY.C(1".
    BacktraceDisplayText(full, kBacktraceShowSource, small, sizeof small);
    EXPECT_STREQ(small, "DRY.C(1");
}

}   // namespace
