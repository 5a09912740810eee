// The key reader: binding rows to key functions and editing codes, Ctrl
// letters by mode, the prefix key, the nesting rule, typed input, user key
// macros, the break key while the target runs, and the start-up macro.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "target/run_control.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Short names for the modifier bits used in the case tables below.
constexpr uint16_t kShift = ModShift, kCtrl = ModCtrl;

// Keys are put into the mailbox before each read: outside the engine task the
// key wait returns at once with what the mailbox holds.
class KeyReaderTest : public ::testing::Test {
protected:
    // Clears every piece of reader state a test may change; TearDown runs it again, so nothing set
    // in one test reaches the next.
    void SetUp() override
    {
        KeyBindingMode = 1;
        KeyNestingCounter = 0;
        KeyPrefixState = 0;
        EditingCode = 0;
        KeyLegendState = 0;
        EngineInputMailbox = {};
        EngineKeyEvent = {};
        ClearTypedInputQueue();
        TypedInputState.initMacroChecked = 1;
        UiRequestCode = 0;
        UiRequestArgs = {};
        RunState = 0;
        ForceBreakFlag = 0;
        // A zero first byte empties a user macro slot, so an unset shift+ctrl function key types
        // nothing.
        for (auto& slot : UserKeyMacroSlots)
            slot[0] = 0;
    }
    void TearDown() override { SetUp(); }

    // A special key; the result is the key value and, for Esc, its editing code.
    std::string Press(uint16_t keyCode, uint16_t modifiers = 0)
    {
        EngineInputMailbox.EngineKeyCode = keyCode;
        EngineInputMailbox.KeyModifierBits = modifiers;
        return Result(ReadKey());
    }
    std::string Type(int c, uint16_t modifiers = 0)
    {
        EngineInputMailbox.character = static_cast<uint16_t>(c);
        EngineInputMailbox.KeyModifierBits = modifiers;
        return Result(ReadKey());
    }
    // Ctrl letters are sent as control characters with the Ctrl bit: 'A' - '@' is 1, 'Q' - '@' is
    // 17.
    std::string Ctrl(char letter) { return Type(letter - '@', kCtrl); }
    static std::string Result(int key)
    {
        // Esc with a zero editing code shows as "Esc 0"; any other key shows its number, and "0"
        // means no key.
        if (key == kKeyEsc)
            return std::string("Esc ") + static_cast<char>(EditingCode ? EditingCode : '0');
        return std::to_string(key);
    }
    // Reads count keys one after another and joins them as characters, for comparing typed text.
    std::string TypedSoFar(int count)
    {
        std::string keys;
        for (int i = 0; i < count; ++i)
            keys += static_cast<char>(ReadKey());
        return keys;
    }
};

// One row of the binding table: a key code, its modifiers and the expected Result text.
struct BindingCase {
    uint16_t keyCode;
    uint16_t modifiers;
    const char* result;
};

class BindingRowTest : public KeyReaderTest, public ::testing::WithParamInterface<BindingCase> { };

TEST_P(BindingRowTest, SpecialKeyGivesItsEditingCode)
{
    EXPECT_EQ(Press(GetParam().keyCode, GetParam().modifiers), GetParam().result);
}

// Shift+F3 (0x64) and 0x84 both give "Esc c", so the second code range maps onto the same
// functions; plain Up at mode 1 gives no key.
INSTANTIATE_TEST_SUITE_P(Rows, BindingRowTest,
                         ::testing::Values(BindingCase{KeyInsert, 0, "Esc i"}, BindingCase{KeyDelete, kCtrl, "Esc d"},
                                           BindingCase{KeyUp, kShift, "Esc u"}, BindingCase{KeyDown, kShift, "Esc n"},
                                           BindingCase{KeyLeft, 0, "Esc l"}, BindingCase{KeyRight, 0, "Esc r"},
                                           BindingCase{KeyLeft, kShift, "Esc l"}, BindingCase{KeyUp, 0, "0"},
                                           BindingCase{0x64, kShift, "Esc c"},   // shift+F3
                                           BindingCase{0x62, kShift, "Esc 1"},   // shift+F1
                                           BindingCase{0x63, kShift, "Esc h"},   // shift+F2
                                           BindingCase{0x67, kShift, "Esc H"},   // shift+F6
                                           BindingCase{0x68, kShift, "Esc C"},   // shift+F7
                                           BindingCase{0x69, kShift, "Esc A"},   // shift+F8
                                           BindingCase{0x66, kShift, "Esc f"},   // shift+F5
                                           BindingCase{0x84, kShift, "Esc c"},   // F3 of the second code range
                                           BindingCase{0x63, kShift | kCtrl,
                                                       "0"}));   // shift+ctrl+F2: empty macro slot

// One Ctrl letter, the binding mode it is read in, and the expected Result text.
struct CtrlCase {
    char letter;
    uint16_t mode;
    const char* result;
};

class CtrlLetterTest : public KeyReaderTest, public ::testing::WithParamInterface<CtrlCase> { };

TEST_P(CtrlLetterTest, CtrlLetterRunsTheModesTable)
{
    KeyBindingMode = GetParam().mode;
    EXPECT_EQ(Ctrl(GetParam().letter), GetParam().result);
}

// V and G give the same codes in modes 1 and 2; Ctrl-M and Ctrl-H stay 13 and 8 in mode 1, and
// mode 0 passes Ctrl-A through as 1.
INSTANTIATE_TEST_SUITE_P(Letters, CtrlLetterTest,
                         ::testing::Values(CtrlCase{'A', 1, "Esc a"}, CtrlCase{'F', 1, "Esc f"},
                                           CtrlCase{'S', 1, "Esc l"}, CtrlCase{'D', 1, "Esc r"},
                                           CtrlCase{'V', 1, "Esc i"}, CtrlCase{'G', 1, "Esc d"},
                                           CtrlCase{'W', 1, "Esc u"}, CtrlCase{'U', 1, "Esc C"}, CtrlCase{'M', 1, "13"},
                                           CtrlCase{'H', 1, "8"}, CtrlCase{'E', 2, "Esc u"}, CtrlCase{'X', 2, "Esc n"},
                                           CtrlCase{'V', 2, "Esc i"}, CtrlCase{'G', 2, "Esc d"},
                                           CtrlCase{'A', 0, "1"}));

// A key whose function is a request to the interface rather than a key: the request code left and
// its first argument.
struct RequestCase {
    uint16_t keyCode;
    uint16_t modifiers;
    uint16_t request;
    uintptr_t a1;
};

class KeyRequestTest : public KeyReaderTest, public ::testing::WithParamInterface<RequestCase> { };

TEST_P(KeyRequestTest, KeyLeavesItsRequest)
{
    // Set so that End's help request can be seen to carry the current command as its argument,
    // 0x21.
    CurrentCommandWord = 0x21;
    EXPECT_EQ(Press(GetParam().keyCode, GetParam().modifiers), "0");
    EXPECT_EQ(UiRequestCode, GetParam().request);
    EXPECT_EQ(UiRequestArgs.a1, GetParam().a1);
}

INSTANTIATE_TEST_SUITE_P(Requests, KeyRequestTest,
                         ::testing::Values(RequestCase{0x63, 0, 17, 0},        // F2: next window
                                           RequestCase{0x63, kCtrl, 17, 1},    // ctrl+F2: previous window
                                           RequestCase{0x6B, kShift, 18, 0},   // shift+F10: option dialog
                                           RequestCase{0x62, kCtrl, 20, 0},    // ctrl+F1: maximise
                                           RequestCase{KeyInsert, kShift, 15, 0}, RequestCase{KeyInsert, kCtrl, 16, 0},
                                           RequestCase{KeyEnd, 0, 14, 0x21}));   // help on the current command

// With BreakCauseTextFlag set, a read that gets a key leaves the message pending; the next read
// without a key posts 0x1000 and clears the flag.
TEST_F(KeyReaderTest, AStopCauseTextLeftByTheRunIsShownWhenNoKeyCame)
{
    BreakCauseTextFlag = 1;
    EngineMessageWord = 0;
    SuppressNextBeep = 1;
    EXPECT_EQ(Type('a'), std::to_string('a'));
    EXPECT_EQ(EngineMessageWord, 0) << "a key came: the message waits";
    EXPECT_EQ(Result(ReadKey()), "0");
    EXPECT_EQ(EngineMessageWord, 0x1000);   // the emulator's text
    EXPECT_EQ(BreakCauseTextFlag, 0);
    // The message word and the beep flag are reset by hand because SetUp does not clear them.
    EngineMessageWord = 0;
    SuppressNextBeep = 0;
}

// Ctrl-Q sets prefix state 2; Ctrl-J then leaves request 24 and state 3; an ordinary key clears
// the state, after which Ctrl-J alone asks for nothing. Ctrl-Q then Ctrl-P leaves request 26.
TEST_F(KeyReaderTest, PrefixKeyActsOnTheNextKeyOnly)
{
    EXPECT_EQ(Ctrl('Q'), "0");
    EXPECT_EQ(KeyPrefixState, 2);
    EXPECT_EQ(Ctrl('J'), "0");
    EXPECT_EQ(UiRequestCode, 24);
    UiRequestCode = 0;
    EXPECT_EQ(KeyPrefixState, 3);
    EXPECT_EQ(Type('x'), std::to_string('x'));
    EXPECT_EQ(KeyPrefixState, 0);
    EXPECT_EQ(Ctrl('J'), "0");
    EXPECT_EQ(UiRequestCode, 0);
    Ctrl('Q');
    Ctrl('P');
    EXPECT_EQ(UiRequestCode, 26);
}

// With the counter nonzero, Insert gives no key yet is still taken from the mailbox, Ctrl-A comes
// back raw as 1, and the counter is left unchanged.
TEST_F(KeyReaderTest, NestedReaderGetsRawKeys)
{
    KeyNestingCounter = 1;   // a key function reading a key itself
    EXPECT_EQ(Press(KeyInsert), "0");
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, 0);
    EXPECT_EQ(Ctrl('A'), "1");
    EXPECT_EQ(KeyNestingCounter, 1);
}

// Binding mode 0 turns special keys into no key and lets Ctrl-F through unchanged as 6.
TEST_F(KeyReaderTest, RawModeIgnoresSpecialKeys)
{
    KeyBindingMode = 0;
    EXPECT_EQ(Press(KeyInsert), "0");
    EXPECT_EQ(Ctrl('F'), "6");
}

// Text queued by TypeTextAsKeys is read before the mailbox; the LF after a CR is dropped, and once
// the text is used up the queue pointer is null.
TEST_F(KeyReaderTest, TypedTextComesFirstAndDropsTheLfOfCrLf)
{
    TypeTextAsKeys("a\r\nb\r");
    EXPECT_EQ(TypedSoFar(4), "a\rb\r");
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(TypedInputQueue, nullptr);
}

// A lone LF is read as CR, so "b\n\n" gives b and two Enters.
TEST_F(KeyReaderTest, InterfaceGetsATurnBetweenTypedLines)
{
    TypeTextAsKeys("a\r\nb\n\nc");
    std::string keys;
    for (int i = 0; i < 6; ++i) {
        EngineInputMailbox.character = 'z';   // a key typed meanwhile is dropped
        keys += static_cast<char>(ReadKey());
        if (EngineInputMailbox.character == 0)
            keys += '|';
    }
    // '|': the interface had its turn before that character.
    EXPECT_EQ(keys, "a\rb|\r\r|c|");
}

// Typed control bytes pass through as characters; only LF changes, to CR, and no request or
// editing code is set.
TEST_F(KeyReaderTest, TypedControlBytesAreCharactersNotKeyFunctions)
{
    TypeTextAsKeys("\tx\ny\x01");
    EXPECT_EQ(TypedSoFar(5), "\tx\ry\x01");
    EXPECT_EQ(UiRequestCode, 0);
    EXPECT_EQ(EditingCode, 0);
}

// Shift+ctrl+F5 (0x66) uses slot 4: the key itself gives no key, and the slot's text is typed on
// the following reads.
TEST_F(KeyReaderTest, ShiftCtrlFunctionKeyTypesItsUserMacro)
{
    std::strcpy(UserKeyMacroSlots[4], "DB 0\r");
    EXPECT_EQ(Press(0x66, kShift | kCtrl), "0");   // shift+ctrl+F5
    EXPECT_EQ(TypedSoFar(5), "DB 0\r");
}

// Esc while RunState is nonzero gives no key and sets ForceBreakFlag to 2.
TEST_F(KeyReaderTest, EscWhileTheTargetRunsRequestsABreak)
{
    RunState = 1;
    EXPECT_EQ(Type(kKeyEsc), "0");
    EXPECT_EQ(ForceBreakFlag, 2);
}

// A modifier change with no key still updates the legend: shift gives state 20 and request 13 with
// argument 2, and shift+ctrl gives 0x8000.
TEST_F(KeyReaderTest, ModifierChangeWithoutAKeyUpdatesTheLegend)
{
    EngineInputMailbox.KeyModifierBits = kShift;
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(KeyLegendState, 20);
    EXPECT_EQ(UiRequestCode, 13);
    EXPECT_EQ(UiRequestArgs.a1, 2u);
    EngineInputMailbox.KeyModifierBits = kShift | kCtrl;
    ReadKey();
    EXPECT_EQ(KeyLegendState, 0x8000);
}

// Code 0x8001 gives no key and is still cleared from the mailbox.
TEST_F(KeyReaderTest, InternalCodeIsTakenFromTheMailbox)
{
    EXPECT_EQ(Press(0x8001), "0");
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, 0);
}

// The start-up macro waits for the windows, is then typed as "<init.mcr" and Enter, and is not
// typed again once checked, even with the file there.
TEST_F(KeyReaderTest, StartupMacroIsTypedOnceWhenTheFileIsThere)
{
    const TestWorkFolder work("veldrin-keys");
    std::ofstream("init.mcr") << "VER\r\n";
    TypedInputState.initMacroChecked = 0;
    WindowsCreatedFlag = 0;
    EXPECT_EQ(ReadKey(), 0);   // no windows yet
    WindowsCreatedFlag = 1;
    EXPECT_EQ(TypedSoFar(10), "<init.mcr\r");
    fs::remove("init.mcr");
    std::ofstream("init.mcr") << "VER\r\n";
    EXPECT_EQ(ReadKey(), 0);
    WindowsCreatedFlag = 0;
}

}   // namespace
