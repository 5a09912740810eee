// The break, watch and local windows against the real engine with dry
// stopped in Proc1: their lines follow the engine's lists after a step,
// their commands and keys reach the breakpoint table and the watch list,
// and a value changed from the watch window shows wherever it is listed.
// Each case runs in a child process, since the engine starts once.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/breakpoints.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "platform/system/beep.h"
#include "program/watch_list.h"
#include "shell/cmdwindow.h"
#include "shell/command_ids.h"
#include "shell/data_windows.h"
#include "shell/dialog_base.h"
#include "shell/engine_tick.h"
#include "shell/inspect_window.h"
#include "shell/load_program_file.h"
#include "shell/virtual_keys.h"
#include "shell_test_main.h"
#include "target/cpu_settings.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

TBreakWindow& Breaks() { return *static_cast<TBreakWindow*>(DebugWindowTable[KindBreak]); }
TWatchWindow& Watches() { return *static_cast<TWatchWindow*>(DebugWindowTable[KindWatch]); }
TLocalWindow& Locals() { return *static_cast<TLocalWindow*>(DebugWindowTable[KindLocal]); }

std::string Line(TSubWindow& window, uint32_t line)
{
    char text[kLineWorkSize];
    window.GetLine(kNoCursorRow, line, text, sizeof text);
    return text;
}

std::vector<std::string> Lines(TSubWindow& window)
{
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < window.TotalLines; ++i)
        lines.push_back(Line(window, i));
    return lines;
}

void Settle()
{
    for (int i = 0; i < 6; ++i)
        RunTick();
}

void Type(const char* command)
{
    TypeText(CommandWindow, command);
    Settle();
}

// The watch window, once shown for a new watch, hands the front back to
// the window before it.
void LetTheWatchReturn()
{
    for (int i = 0; i < 15 && WatchReturnKind; ++i)
        RunTick();
}

// The command area's rows after the last one that starts with the text
// (the command as typed), up to the prompt.
std::vector<std::string> Printed(const std::string& command)
{
    int row = TextScreen.rows - 1;
    while (row >= 0 && ScreenRowText(row) != command)
        --row;
    std::vector<std::string> rows;
    for (++row; row > 0 && row < TextScreen.rows && ScreenRowText(row) != ">"; ++row)
        if (!ScreenRowText(row).empty())
            rows.push_back(ScreenRowText(row));
    return rows;
}

// The highlight on a line, as a paint of its row leaves it.
void Select(TSubWindow& window, uint32_t line)
{
    window.TopLine = 0;
    window.CursorRow = static_cast<uint16_t>(line);
    window.PaintedCursorRow = static_cast<uint16_t>(line + 1);
    char text[kLineWorkSize];
    window.GetLine(window.CursorRow, line, text, sizeof text);
}

bool Answers(TSubWindow& window, uint16_t id, bool* enabled = nullptr)
{
    CommandEvent event{id, CommandEvent::Enable};
    const bool found = window.Find(event);
    if (enabled)
        *enabled = found && event.Enabled;
    return found;
}

bool Enabled(TSubWindow& window, uint16_t id)
{
    bool enabled = false;
    Answers(window, id, &enabled);
    return enabled;
}

void Key(TSubWindow& window, uint16_t key)
{
    window.EvKeyDown(key, 1, 0);
    Settle();
}

// The first line of the window that holds the text, -1 none.
int LineWith(TSubWindow& window, const char* text)
{
    for (uint32_t i = 0; i < window.TotalLines; ++i)
        if (Line(window, i).find(text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

// The sample loaded and stopped in Proc1, beeps counted.
void StopInProc1()
{
    TestFrame();
    SetBeepCountingOnly(true);
    ToolchainKind = 4;
    LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false);
    Type("BP Proc1\r");
    Type("G\r");
}

#define CHILD_TEST(name, body)                                                                                         \
    TEST(ListWindowsDeathTest, name) { ExpectPassesInAChild(StopInProc1, body); }

// "(type)name = value" as the engine prints a variable, "name = value"
// with the expand mark as the local window shows it: both without the
// decoration.
std::string NameAndValue(std::string text)
{
    text.erase(0, text.find_first_not_of(" +-"));
    if (!text.empty() && text[0] == '(')
        text.erase(0, text.find(')') + 1);
    return text;
}

void LinesFollowAStep()
{
    Type("BP Proc2\r");
    Type("BD 2\r");
    Type("W IntGlob\r");
    Type("W ?PtrParIn->IntComp\r");
    const std::string before = Line(Watches(), 1);
    for (int i = 0; i < 4; ++i) {
        SendKey(CommandWindow, Qt::Key_F10, QString(), Qt::NoModifier);
        Settle();
    }
    // The stop refreshed the windows; the engine's listings come now.
    const std::vector<std::string> breaks = Lines(Breaks()), watches = Lines(Watches()), locals = Lines(Locals());
    EXPECT_NE(watches.at(1), before) << "the step changed the member";

    Type("BP\r");
    std::vector<std::string> listed = Printed(">BP");
    ASSERT_EQ(listed.size(), 3u);
    ASSERT_EQ(breaks.size(), 3u + kHwBreakListLines);   // the heading, two breakpoints, the hardware lines
    char header[kLineWorkSize];
    Breaks().GetLine(0, 5, header, sizeof header);
    EXPECT_STREQ(header, " NO E/D Address                   Pass  Command");
    for (uint16_t n = 1; n <= 2; ++n) {
        const std::string& line = breaks[n];
        const std::string& row = listed[n];
        char address[16];
        std::snprintf(address, sizeof address, "%08X", SoftwareBreakpointTable.entries[n - 1].address);
        EXPECT_EQ(line.substr(1, 5), row.substr(0, 5)) << "number and E/D";
        EXPECT_NE(line.find(address), std::string::npos) << line;
        const std::string source = row.substr(7, row.find(' ', 7) - 7);
        EXPECT_NE(line.find(source), std::string::npos) << line << " has not " << source;
    }

    Type("W\r");
    EXPECT_EQ(watches, Printed(">W"));

    Type("?\r");
    listed = Printed(">?");
    ASSERT_EQ(locals.size(), listed.size());
    ASSERT_GE(locals.size(), 2u) << "past the entry the frame's own variables show";
    for (std::size_t i = 0; i < locals.size(); ++i)
        EXPECT_EQ(NameAndValue(locals[i]), NameAndValue(listed[i]));
}
CHILD_TEST(LinesFollowTheEngineAfterAStep, LinesFollowAStep)

// Which commands each window's response table answers.
void CommandsAnswered()
{
    struct Case {
        TSubWindow* window;
        std::vector<uint16_t> answered, not_answered;
    } cases[] = {
        {&Breaks(),
         {kCmBreakAdd, kCmBreakAdd + 1, kCmBreakAdd + 2, kCmBreakAdd + 3, kCmBreakAdd + 5, kCmBreakAdd + 6},
         {kCmHardwareBreak, kCmAddWatch, kCmInspect, kCmWatchFirst, kCmLocalOffset}},
        {&Watches(),
         {kCmAddWatch, kCmInspect, kCmWatchFirst, kCmWatchFirst + 1, kCmWatchFirst + 2, kCmWatchFirst + 3},
         {kCmBreakAdd, kCmLocalOffset, kCmLocalElements}},
        {&Locals(),
         {kCmAddWatch, kCmInspect, kCmLocalOffset, kCmLocalElements},
         {kCmBreakAdd, kCmWatchFirst, kCmWatchFirst + 1, kCmWatchFirst + 2, kCmWatchFirst + 3}},
    };
    for (const Case& c : cases) {
        for (uint16_t id : c.answered)
            EXPECT_TRUE(Answers(*c.window, id)) << c.window->Kind << " " << id;
        for (uint16_t id : c.not_answered)
            EXPECT_FALSE(Answers(*c.window, id)) << c.window->Kind << " " << id;
    }
}
CHILD_TEST(EachWindowAnswersItsOwnCommands, CommandsAnswered)

// Toggle (F9), delete (Del), save (F4), delete all (F3) and load (F6) on
// the selected lines.
void BreakKeys()
{
    TBreakWindow& breaks = Breaks();
    Type("BP Proc2\r");
    struct Case {
        uint16_t key;
        uint32_t line;
        uint16_t count;
        uint8_t lastFlags;
    } cases[] = {
        {VK_F9, 2, 2, kBreakDisabled},
        {VK_F9, 2, 2, kBreakEnabled},
        {VK_F4, 1, 2, kBreakEnabled},
        {VK_DELETE, 1, 1, kBreakEnabled},
        {VK_F3, 1, 0, 0},
        {VK_F6, 1, 2, kBreakEnabled},
    };
    for (const Case& c : cases) {
        Select(breaks, c.line);
        Key(breaks, c.key);
        ASSERT_EQ(SoftwareBreakpointTable.count, c.count) << c.key;
        if (c.count) {
            EXPECT_EQ(SoftwareBreakpointTable.entries[c.count - 1].flags, c.lastFlags) << c.key;
        }
        EXPECT_EQ(breaks.TotalLines, c.count + 1u + kHwBreakListLines) << c.key;
    }
    EXPECT_NE(SavedBreakpointText, nullptr);
    // The reload puts the cursor on the last line.
    EXPECT_EQ(breaks.TopLine + breaks.CursorRow, breaks.TotalLines - 1);
}
CHILD_TEST(BreakWindowKeysChangeTheTable, BreakKeys)

void AddBelowFifteen()
{
    TBreakWindow& breaks = Breaks();
    for (uint32_t address = 0x80000408; SoftwareBreakpointTable.count < 14; address += 4) {
        char command[32];
        std::snprintf(command, sizeof command, "BP %08X\r", address);
        Type(command);
    }
    EXPECT_TRUE(Enabled(breaks, kCmBreakAdd));
    Type("BP Proc2\r");
    ASSERT_EQ(SoftwareBreakpointTable.count, 15);
    EXPECT_FALSE(Enabled(breaks, kCmBreakAdd));
    const unsigned beeps = BeepCount();
    Key(breaks, VK_INSERT);
    EXPECT_EQ(BeepCount(), beeps + 1);
}
CHILD_TEST(AddIsOfferedWhileFewerThanFifteenBreakpoints, AddBelowFifteen)

void ReloadFailureShown()
{
    for (const char* text : {"E Proc2,1\r\n", "E NoSuchFunction,1\r\n"}) {
        AccessSavedBreakpointText(text);
        EngineMessageWord = 0;
        Breaks().CmLoad();
        EXPECT_EQ(EngineMessageWord != 0, std::strstr(text, "NoSuch") != nullptr) << text;
        Settle();
    }
    EXPECT_EQ(SoftwareBreakpointTable.count, 2);
}
CHILD_TEST(AReloadThatSetsNoBreakpointIsShown, ReloadFailureShown)

// The highlight painted on one line, the cursor row moved to another
// before a paint: the enabler and the action both take the painted line.
void BreakActionOnCheckedLine()
{
    TBreakWindow& breaks = Breaks();
    Type("BP Proc2\r");
    const uint32_t proc2 = SoftwareBreakpointTable.entries[1].address;
    Select(breaks, 2);
    breaks.CursorRow = 3;   // the hardware header line
    ASSERT_TRUE(Enabled(breaks, kCmBreakAdd + 2));
    breaks.CmDelete();
    Settle();
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    EXPECT_NE(SoftwareBreakpointTable.entries[0].address, proc2);
}
CHILD_TEST(BreakActionTakesTheLineItsEnablerChecked, BreakActionOnCheckedLine)

// Watches added from the local window and from a watch's member line;
// Ctrl+W on a top-level watch line beeps; Del cancels the entry of its line.
void WatchThroughTheWindows()
{
    TWatchWindow& watches = Watches();
    TLocalWindow& locals = Locals();
    Select(locals, 0);
    locals.EvChar(0x17, 1, 0);   // Ctrl+W on PtrParIn
    Settle();
    LetTheWatchReturn();
    ASSERT_EQ(WatchCount, 1);
    Select(watches, 0);
    watches.EvChar('\r', 1, 0);
    ASSERT_EQ(watches.TotalLines, 2u) << "expanded";
    const unsigned beeps = BeepCount();
    watches.EvChar(0x17, 1, 0);   // a top-level line
    EXPECT_EQ(BeepCount(), beeps + 1);
    Select(watches, 1);
    ASSERT_TRUE(Enabled(watches, kCmAddWatch));
    watches.EvChar(0x17, 1, 0);
    Settle();
    LetTheWatchReturn();
    ASSERT_EQ(WatchCount, 2);
    EXPECT_EQ(BeepCount(), beeps + 1);
    const std::string last = Line(watches, watches.TotalLines - 1);
    EXPECT_EQ(last.rfind(" 2|", 0), 0u) << last;
    EXPECT_NE(last.find("*PtrParIn"), std::string::npos) << last;
    // Del on the first entry's line: the second one moves up.
    Select(watches, 0);
    Key(watches, VK_DELETE);
    ASSERT_EQ(WatchCount, 1);
    EXPECT_STREQ(WatchList[0].text, "*PtrParIn");
}
CHILD_TEST(WatchesAddedThroughTheWindowsFollowTheTarget, WatchThroughTheWindows)

// INIT drops the breakpoints and the watches, and the windows show it at
// once; with the program loaded again a breakpoint set then stops a go from
// the initial PC, and the watch is taken again.
bool CodePaneMarksABreakpoint()
{
    const ScreenRegion& pane = ScreenRegions[kRegionCode];
    for (uint16_t row = pane.topRow; row < pane.bottomRow; ++row)
        if (TextScreen.cells[row * kScreenRowStride + 1] == kMarkBreakpoint)
            return true;
    return false;
}

void InitDropsBreakpointsAndWatches()
{
    Type("BP main\r");
    const uint32_t main = SoftwareBreakpointTable.entries[1].address;
    Type("BP 80000008\r");   // beside the initial PC, where the pane shows the code after INIT
    Type("W ?IntGlob\r");
    LetTheWatchReturn();
    ASSERT_EQ(WatchCount, 1);
    Type("INIT\r");
    EXPECT_EQ(SoftwareBreakpointTable.count, 0);
    EXPECT_FALSE(CodePaneMarksABreakpoint());
    EXPECT_EQ(Breaks().TotalLines, 1u + kHwBreakListLines);
    EXPECT_EQ(WatchCount, 0);
    EXPECT_EQ(Watches().TotalLines, 0u);
    EXPECT_EQ(LineWith(Watches(), "IntGlob"), -1);

    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    Type("BP main\r");
    Type("G\r");
    EXPECT_TRUE(TickUntil(5000, [] { return !(RunState & kRunRunning); }));
    EXPECT_EQ(GetTargetPc(), main) << "the go ran past main";
    Type("W ?IntGlob\r");
    LetTheWatchReturn();
    EXPECT_EQ(WatchCount, 1);
}
CHILD_TEST(InitDropsBreakpointsAndWatches, InitDropsBreakpointsAndWatches)

// The watch and local windows' keys, each on the first line with two
// watches listed: what it changed.
void WatchAndLocalKeys()
{
    Type("W ?IntGlob\r");
    Type("W ?PtrGlb\r");
    LetTheWatchReturn();
    struct Case {
        TSubWindow* window;
        uint16_t key;
        bool character;   // an EvChar key, else EvKeyDown
        int16_t watches;
        int inspects;
        const char* firstLineHas;
    } cases[] = {
        {&Locals(), VK_F9, false, 2, 0, "+[     R4] PtrParIn"},   // the variables' places
        {&Locals(), VK_F9, false, 2, 0, " +PtrParIn"},
        {&Locals(), VK_F7, false, 3, 0, "PtrParIn"},
        {&Locals(), VK_F6, false, 3, 1, "PtrParIn"},
        {&Locals(), 0x09, true, 3, 2, "PtrParIn"},   // Ctrl+I
        {&Locals(), '\r', true, 3, 2, "-PtrParIn"},
        {&Watches(), VK_F6, false, 3, 3, " 1|"},
        {&Watches(), VK_DELETE, false, 2, 3, " 1|+(struct Record*)PtrGlb"},
        {&Watches(), VK_F3, false, 0, 3, ""},
    };
    for (const Case& c : cases) {
        Select(*c.window, 0);
        if (c.character)
            c.window->EvChar(c.key, 1, 0);
        else
            c.window->EvKeyDown(c.key, 1, 0);
        Settle();
        LetTheWatchReturn();
        EXPECT_EQ(WatchCount, c.watches) << c.window->Kind << " " << c.key;
        EXPECT_EQ(CountInspectWindows(), c.inspects) << c.window->Kind << " " << c.key;
        const std::string first = c.window->TotalLines ? Line(*c.window, 0) : "";
        EXPECT_NE(first.find(c.firstLineHas), std::string::npos) << c.window->Kind << " " << c.key << ": " << first;
    }
}
CHILD_TEST(WatchAndLocalKeysReachTheLists, WatchAndLocalKeys)

// Entry 12's line cancels entry 12, entry 3's line entry 3.
void CancelByEntryNumber()
{
    for (int i = 0; i < 12; ++i) {
        char command[32];
        std::snprintf(command, sizeof command, "W ?IntGlob+%d\r", i);
        Type(command);
    }
    LetTheWatchReturn();
    ASSERT_EQ(WatchCount, 12);
    for (int entry : {12, 3}) {
        const int16_t count = WatchCount;
        Select(Watches(), static_cast<uint32_t>(entry - 1));
        Key(Watches(), VK_DELETE);
        ASSERT_EQ(WatchCount, count - 1) << entry;
        for (int16_t i = 0; i < WatchCount; ++i)
            EXPECT_STRNE(WatchList[i].text, ("IntGlob+" + std::to_string(entry - 1)).c_str()) << entry;
    }
}
CHILD_TEST(DelCancelsTheEntryOfItsLine, CancelByEntryNumber)

// While the target runs no command of the three windows is offered, and
// each refuses with the status-bar message.
void RefusedWhileRunning()
{
    Type("W ?IntGlob\r");
    LetTheWatchReturn();
    Type("BC *\r");
    Type("G\r");
    ASSERT_TRUE(RunState & kRunRunning);
    struct Case {
        TSubWindow* window;
        std::vector<uint16_t> ids;
    } cases[] = {
        {&Breaks(), {kCmBreakAdd, kCmBreakAdd + 1, kCmBreakAdd + 2, kCmBreakAdd + 3, kCmBreakAdd + 5, kCmBreakAdd + 6}},
        {&Watches(), {kCmAddWatch, kCmInspect, kCmWatchFirst, kCmWatchFirst + 1, kCmWatchFirst + 2, kCmWatchFirst + 3}},
        {&Locals(), {kCmAddWatch, kCmInspect, kCmLocalOffset, kCmLocalElements}},
    };
    for (const Case& c : cases) {
        Select(*c.window, 0);
        for (uint16_t id : c.ids) {
            EXPECT_FALSE(Enabled(*c.window, id)) << c.window->Kind << " " << id;
            EngineMessageWord = 0;
            CommandEvent event{id, CommandEvent::Execute};
            c.window->Find(event);
            EXPECT_NE(EngineMessageWord, 0) << c.window->Kind << " " << id;
        }
    }
    EXPECT_EQ(WatchCount, 1);
}
CHILD_TEST(NothingIsChangedWhileTheTargetRuns, RefusedWhileRunning)

// The add dialog comes back while the engine refuses the text; an empty
// text ends it, and so does a message the engine left that is no refusal.
// The watch window keeps the keyboard throughout.
void AddWatchLoop()
{
    struct Case {
        std::vector<const char*> answers;
        std::size_t asked;
        int16_t added;
    } cases[] = {
        {{"nosuchname", "IntGlob"}, 2, 1},
        {{""}, 1, 0},
        {{"nosuchname", ""}, 2, 0},
        {{"IntGlob+1", "never asked"}, 1, 1},
    };
    for (const Case& c : cases) {
        std::size_t asked = 0;
        DialogTestHook = [&](QDialog& dialog) {
            const char* text = c.answers.at(asked++);
            dialog.findChild<QComboBox*>("combo101")->setEditText(text);
            PressDialogButton(dialog, "ok");
        };
        const int16_t before = WatchCount;
        ActivateWindowKind(KindWatch);
        PumpEvents();
        EngineMessageWord = 1;   // a message still standing
        Watches().CmAdd();
        DialogTestHook = nullptr;
        Settle();
        LetTheWatchReturn();
        EXPECT_EQ(ActiveWindowKind, KindWatch) << c.answers[0];
        EXPECT_EQ(asked, c.asked) << c.answers[0];
        EXPECT_EQ(WatchCount - before, c.added) << c.answers[0];
    }
}
CHILD_TEST(TheAddDialogReturnsUntilTheEngineTakesTheText, AddWatchLoop)

// A member's value changed through an inspect window opened from the
// watch window reaches the target, and the watch and local lines show it.
void EditThroughTheWatchWindow()
{
    Type("W ?PtrParIn->IntComp\r");
    LetTheWatchReturn();
    TWatchWindow& watches = Watches();
    Select(watches, 0);
    watches.EvChar(0x09, 1, 0);   // Ctrl+I
    Settle();
    auto* inspect = static_cast<TInsWindow*>(DebugWindowTable[KindInspect]);
    ASSERT_NE(inspect, nullptr);
    ASSERT_EQ(inspect->ChangeValue("17"), 1);
    Settle();
    Type("? PtrParIn->IntComp\r");
    ASSERT_EQ(Printed(">? PtrParIn->IntComp").size(), 1u);
    EXPECT_NE(Printed(">? PtrParIn->IntComp")[0].find(" 17 (0x11)"), std::string::npos) << "the target";
    EXPECT_NE(Line(watches, 0).find("= 17"), std::string::npos) << Line(watches, 0);
    TLocalWindow& locals = Locals();
    Select(locals, 0);
    locals.EvChar('\r', 1, 0);   // PtrParIn's record
    Select(locals, 1);
    locals.EvChar('\r', 1, 0);   // its members
    EXPECT_GE(LineWith(locals, "IntComp = 17 (0x11)"), 0);
}
CHILD_TEST(AValueEditedFromTheWatchWindowShowsInEveryWindow, EditThroughTheWatchWindow)

}   // namespace
