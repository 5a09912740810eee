// The command-line editor in the running engine: key sequences to the line
// and its cursor, double-byte safety, the length limit, history browsing,
// the template keys, "!" references, the list dialogs and the echo.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/scrollback_internal.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "platform/system/beep.h"
#include "platform/system/string_resource.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "ui_double.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Tests that build lines from this constant depend on it being exactly two bytes: a lead byte and
// a trail byte that the editor must keep together.
const std::string kA = "\x82\xa0";   // a double-byte character

// Each test gets a freshly started engine behind the UI double, with an empty history ring, and
// quits it afterwards.
class LineEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The history ring is global, so it is emptied before each test; otherwise lines entered
        // by an earlier test would come back through {SUp}, {SF2}, the template keys and "!"
        // references.
        ClearHistoryRing();
        ui_.Start();
    }
    void TearDown() override { ui_.Quit(); }

    // Keys in a small notation: plain characters, and {L} {R} {Ins} {Del} {BS}
    // {SUp} {SDown} {SF1} {SF2} {SF3} {SF6} {CR}, ^X for Ctrl+X.
    void Keys(const std::string& keys)
    {
        // Walks the string once: '^' takes the next character as a Ctrl key, and '{' jumps to its
        // '}' so the name is never typed. For example, "abc{L}^U" types a, b and c, sends Left,
        // then Ctrl+U.
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == '^') {
                Ctrl(keys[++i]);
            } else if (keys[i] == '{') {
                size_t end = keys.find('}', i);
                Special(keys.substr(i + 1, end - i - 1));
                i = end;
            } else {
                // The cast keeps bytes above 0x7F, such as a double-byte lead byte, from turning
                // negative when widened.
                ui_.TypeChar(static_cast<unsigned char>(keys[i]));
            }
        }
    }
    // The Ctrl bit is set only around this one character and subtracting '@' gives the control
    // code: 'A' (0x41) becomes 1 and 'U' becomes 21. Clearing the bit afterwards keeps later plain
    // characters from being read as Ctrl keys.
    void Ctrl(char letter)
    {
        EngineInputMailbox.KeyModifierBits = ModCtrl;
        ui_.TypeChar(letter - '@');
        EngineInputMailbox.KeyModifierBits = 0;
    }
    void Special(const std::string& name)
    {
        struct Named {
            const char* name;
            uint16_t code, modifiers;
        };
        static const Named kNames[] = {{"L", KeyLeft, 0},       {"R", KeyRight, 0},       {"Ins", KeyInsert, 0},
                                       {"Del", KeyDelete, 0},   {"SUp", KeyUp, ModShift}, {"SDown", KeyDown, ModShift},
                                       {"SF1", 0x62, ModShift}, {"SF2", 0x63, ModShift},  {"SF3", 0x64, ModShift},
                                       {"SF6", 0x67, ModShift}};
        // Backspace and Enter go in as characters, unlike the table's keys, which go in as key
        // codes with modifiers.
        if (name == "BS")
            return ui_.TypeChar('\b');
        if (name == "CR")
            return ui_.TypeChar('\r');
        for (const Named& n : kNames)
            if (name == n.name) {
                ui_.SendKeyCode(n.code, n.modifiers);
                // The modifier bits are reset after each named key so that the Shift of {SUp} or
                // {SF2} does not carry over to the next character typed.
                EngineInputMailbox.KeyModifierBits = 0;
                return;
            }
        FAIL() << "unknown key " << name;
    }
    void Enter(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            ui_.TypeLine(line);
    }
    // Reads from the start of the buffer up to end, not up to the cursor, so the whole line is
    // shown wherever the cursor stands.
    std::string Line() const { return std::string(LineEditor.line, LineEditor.end); }
    // The row under the text cursor is the prompt row being edited, prompt character included.
    std::string EditRow() const { return UiDouble::ScreenRow(TextScreen.cursorRow); }

    UiDouble ui_;
    TestWorkFolder work_{"veldrin-editor"};
};

// keys are typed on an empty line; cursor is a byte offset, so it counts two for each double-byte
// character.
struct EditCase {
    const char* name;
    std::string keys;
    std::string line;
    int cursor;
};

class EditKeysTest : public LineEditorTest, public ::testing::WithParamInterface<EditCase> { };

TEST_P(EditKeysTest, KeysMakeTheLine)
{
    Keys(GetParam().keys);
    EXPECT_EQ(Line(), GetParam().line);
    EXPECT_EQ(LineEditor.cursor, GetParam().cursor);
}

// Traces: in Overwrite, "abc" then two Lefts put the cursor at 1, Ins turns on overwrite and X
// replaces 'b', which gives "aXc" with the cursor at 2. In RightStepsOverDoubleByte, ^A goes to 0,
// the first Right goes to 1 and the second steps over both bytes to 3.
INSTANTIATE_TEST_SUITE_P(
    Sequences, EditKeysTest,
    ::testing::Values(EditCase{"Append", "abc", "abc", 3}, EditCase{"InsertInside", "abc{L}{L}X", "aXbc", 2},
                      EditCase{"Overwrite", "abc{L}{L}{Ins}X", "aXc", 2},
                      EditCase{"OverwriteDoubleByteReplacesTheWholeCharacter", "a" + kA + "b{L}{L}{Ins}X", "aXb", 2},
                      EditCase{"OverwriteWithDoubleByte", "abc{L}{L}{Ins}" + kA, "a" + kA + "c", 3},
                      EditCase{"BackspaceRemovesBothBytes", "a" + kA + "{BS}", "a", 1},
                      EditCase{"DeleteRemovesBothBytes", "a" + kA + "b{L}{L}{Del}", "ab", 1},
                      EditCase{"LeftStepsOverDoubleByte", "a" + kA + "{L}", "a" + kA, 1},
                      EditCase{"RightStepsOverDoubleByte", "a" + kA + "^A{R}{R}", "a" + kA, 3},
                      EditCase{"LineStartThenInsert", "abc^AX", "Xabc", 1}, EditCase{"LineEnd", "abc^A^F", "abc", 3},
                      EditCase{"Clear", "abc{L}^U", "", 0}, EditCase{"TabIsACharacter", "a\tb", "a\tb", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// After "DB 1" the cursor is at 4, and two Lefts move it to 2, so X goes in before the blank and
// the rest of the row is redrawn: ">DBX 1".
TEST_F(LineEditorTest, TypedCharactersAreEchoedAfterThePrompt)
{
    Keys("DB 1");
    EXPECT_EQ(EditRow(), ">DB 1");
    Keys("{L}{L}X");
    EXPECT_EQ(EditRow(), ">DBX 1");
}

// The buffer takes at most kWorkingLineSize - 1 bytes. Each refused key beeps once, so "yz" adds
// two beeps, and the full line is not put into the history.
TEST_F(LineEditorTest, LineAtTheLimitIsNotRunWithoutEnter)
{
    unsigned beeps = BeepCount();
    Keys(std::string(kWorkingLineSize - 1, 'x'));
    EXPECT_EQ(LineEditor.end, kWorkingLineSize - 1);
    Keys("yz");
    EXPECT_EQ(LineEditor.end, kWorkingLineSize - 1);
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_EQ(CommandHistoryRing.nonEmpty, 0);
}

TEST_F(LineEditorTest, DoubleByteCharacterThatDoesNotFitIsRefusedWhole)
{
    // Only one byte is left free, so the two-byte character is refused rather than split, and "q"
    // still fits in that last byte.
    Keys(std::string(kWorkingLineSize - 2, 'x') + kA + "q");
    EXPECT_EQ(Line(), std::string(kWorkingLineSize - 2, 'x') + "q");
}

// The repeated "DB 100" is stored once, so browsing newest first gives "H 1", then "DB 100", then
// wraps back to "H 1".
TEST_F(LineEditorTest, EnteredLinesGoToTheHistoryOnce)
{
    Enter({"DB 100", "DB 100", "H 1"});
    Keys("{SUp}");
    EXPECT_EQ(Line(), "H 1");
    Keys("{SUp}");
    EXPECT_EQ(Line(), "DB 100");
    Keys("{SUp}");
    EXPECT_EQ(Line(), "H 1");
}

// The typed "DB" limits browsing to lines that begin with it, so "H 1" is skipped and the oldest
// match wraps back to the newest. {SDown} steps the other way, and the cursor ends at the line's
// end: 6 for "DB 100".
TEST_F(LineEditorTest, BrowsingKeepsThePrefixAndCycles)
{
    Enter({"DB 100", "H 1", "DB 200"});
    Keys("DB{SUp}");
    EXPECT_EQ(Line(), "DB 200");
    Keys("{SUp}");
    EXPECT_EQ(Line(), "DB 100");
    Keys("{SUp}");
    EXPECT_EQ(Line(), "DB 200");
    Keys("{SDown}");
    EXPECT_EQ(Line(), "DB 100");
    EXPECT_EQ(LineEditor.cursor, 6);
}

// A damaged history-state file can hold control bytes in a line; browsing
// brings back what a key could have typed, and the scroll-back still
// counts the lines it holds.
TEST_F(LineEditorTest, RecalledLineLeavesOutWhatNoKeyTypes)
{
    // The stored line holds '\n', '\r' and 0x01. Recall drops those and keeps the tab, so the line
    // becomes "? 2? 3\t4".
    HistoryAdd("? 2\n? 3\r\x01\t4");
    Keys("{SUp}");
    EXPECT_EQ(Line(), "? 2? 3\t4");
    Keys("^U");
    uint32_t lineEnds = 0;
    // Each '\n' met while walking the ring from start to end is one held line, so the count must
    // match totalLines after the recalled line was shown and cleared.
    for (uint8_t* p = ScrollBackRing.start; p != ScrollBackRing.end; p = ScrollBackNext(p))
        lineEnds += *p == '\n';
    EXPECT_EQ(lineEnds, ScrollBackRing.totalLines);
}

// Traces: with "D" typed, {SF1} copies the template's next character, 'B'. {SF3} then copies the
// rest, " 100".
TEST_F(LineEditorTest, TemplateKeysCopyFromTheNewestLine)
{
    Enter({"DB 100"});
    Keys("D{SF1}");
    EXPECT_EQ(Line(), "DB");
    Keys("{SF3}");
    EXPECT_EQ(Line(), "DB 100");
    Keys("{R}");   // at the end: one more character, none left
    EXPECT_EQ(Line(), "DB 100");
}

// A reference followed by {CR} only replaces the line: "!!" gives the newest line, and "!D" gives
// the newest line that begins with D. A second {CR} runs the line, which then becomes the newest
// history entry.
TEST_F(LineEditorTest, HistoryReferencesFillTheLineWithoutRunningIt)
{
    Enter({"DB 100", "H 1"});
    Keys("!!{CR}");
    EXPECT_EQ(Line(), "H 1");
    Keys("^U!D{CR}");
    EXPECT_EQ(Line(), "DB 100");
    Keys("{CR}");   // now it runs and is the newest line
    Keys("{SUp}");
    EXPECT_EQ(Line(), "DB 100");
}

// "!" followed by a blank is not taken as a reference, so {CR} runs the line, clears it and stores
// it in the history as typed.
TEST_F(LineEditorTest, ExclamationWithBlankRunsAsAnOrdinaryLine)
{
    Keys("! x{CR}");
    EXPECT_EQ(Line(), "");
    Keys("{SUp}");
    EXPECT_EQ(Line(), "! x");
}

TEST_F(LineEditorTest, HistoryListOffersMatchingLinesNewestFirst)
{
    Enter({"DB 100", "H 1", "DB 200"});
    std::vector<std::string> offered;
    // The handler reads each offered item out of the buffer in a3 after resuming the engine task,
    // once for each of the a2 items. It then writes the chosen text back into the same buffer. a1
    // is 1 here and 0 for the symbol list.
    ui_.onRequest = [&](const RecordedRequest& r) {
        if (r.code != 12)
            return;
        EXPECT_EQ(r.a1, 1u);
        char* text = reinterpret_cast<char*>(r.a3);
        for (uintptr_t i = 0; i < r.a2; ++i) {
            ResumeDebuggerTask();
            offered.push_back(text);
        }
        std::strcpy(text, "DB 100");   // the user's choice
    };
    Keys("DB{SF2}");
    // Only lines that begin with "DB" are offered, newest first; "H 1" is left out.
    EXPECT_EQ(offered, (std::vector<std::string>{"DB 200", "DB 100"}));
    EXPECT_EQ(Line(), "DB 100");
}

TEST_F(LineEditorTest, CancelledHistoryListKeepsTheLine)
{
    Enter({"DB 100"});
    ui_.onRequest = [](const RecordedRequest& r) {
        // Setting a3 to zero answers the request with no choice, so the typed "D" is left as it
        // was.
        if (r.code == 12)
            UiRequestArgs.a3 = 0;
    };
    Keys("D{SF2}");
    EXPECT_EQ(Line(), "D");
    EXPECT_EQ(ui_.CountRequests(12), 1);
}

TEST_F(LineEditorTest, CompletionWithoutSymbolsSaysNothingWasFound)
{
    // With no symbols loaded, {SF6} sets the status message and sends no list request.
    Keys("PRINTF ma{SF6}");
    EXPECT_EQ(EngineMessageWord, 0x8015 + kStatusNothingFound);
    EXPECT_EQ(Line(), "PRINTF ma");
    EXPECT_EQ(ui_.CountRequests(12), 0);
}

TEST_F(LineEditorTest, SymbolListCompletesTheLastWord)
{
    // The symbols are added out of order. The list comes back sorted by name, "_malloc" is offered
    // as "malloc", and "other" does not match "ma". Each entry is the whole line with its last
    // word replaced.
    AddSymbolSorted("mark", 0x80000300, 0);
    AddSymbolSorted("_malloc", 0x80000200, 0);
    AddSymbolSorted("main", 0x80000100, 0);
    AddSymbolSorted("other", 0x80000000, 0);
    std::vector<std::string> offered;
    ui_.onRequest = [&](const RecordedRequest& r) {
        if (r.code != 12)
            return;
        EXPECT_EQ(r.a1, 0u);
        char* text = reinterpret_cast<char*>(r.a3);
        for (uintptr_t i = 0; i < r.a2; ++i) {
            ResumeDebuggerTask();
            offered.push_back(text);
        }
        std::strcpy(text, "PRINTF malloc");
    };
    Keys("PRINTF ma{SF6}");
    EXPECT_EQ(offered, (std::vector<std::string>{"PRINTF main", "PRINTF malloc", "PRINTF mark"}));
    EXPECT_EQ(Line(), "PRINTF malloc");
}

TEST_F(LineEditorTest, ScopedWordGetsAWildcardInFront)
{
    // InputLine shows the search pattern: a word holding "::" gets '*' in front as well as '*'
    // after.
    Keys("X ::f{SF6}");
    EXPECT_STREQ(InputLine, "*::f*");
    EXPECT_EQ(EngineMessageWord, 0x8015 + kStatusNothingFound);
}

// The copy file's failed write at the key wait is told on a line of its
// own: the prompt and what is typed go on under it.
TEST_F(LineEditorTest, DiskFullAtTheKeyWaitStandsApartFromTheTypedLine)
{
    // The test needs a device on which every write fails, so it is skipped where there is none.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The "> /dev/full" line makes /dev/full the copy file, so the copying done at the key wait
    // fails.
    Enter({"> /dev/full"});
    Keys("VER");
    EXPECT_EQ(EditRow(), ">VER");
    char message[256];
    LoadStringResource(kMessageDiskFull + 1, message, sizeof message);
    EXPECT_EQ(UiDouble::ScreenRow(TextScreen.cursorRow - 1u), message + 1);   // after its line feed
    // After the failed write, CopyFileHandle is back to 0.
    EXPECT_EQ(CopyFileHandle, 0);
}

TEST_F(LineEditorTest, QuitSavesTheHistory)
{
    Enter({"DB 100"});
    // Quit parks the engine and leaves the history state file behind; TearDown still calls Quit
    // again.
    ui_.Quit();
    EXPECT_TRUE(ui_.IsParked());
    EXPECT_TRUE(fs::exists(kHistoryStateFileName));
}

}   // namespace
