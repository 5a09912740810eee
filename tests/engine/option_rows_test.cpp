// The option rows: one table serving a command line and a dialog. Command
// lines are tables of text and the settings they leave; the dialog is
// answered through its controls; a failed line and a cancelled dialog
// change nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console_task_runner.h"
#include "dialog_double.h"
#include "engine/interpreter.h"
#include "engine/option_table.h"
#include "engine/strfuncs.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "textscreen_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The settings the test table points at.
struct Settings {
    // Settings{} is the untouched state the tests compare against: size 1 is the value the "/B"
    // row stores, and asid 0xFFFF is the ASID row's off value.
    uint16_t automatic = 0, speed = 0, size = 1, level = 3, asid = 0xFFFF;
    // The kHex64 row writes its low word here and its high word through AuxPointer(&S.dataHigh);
    // "1000000002" leaves dataHigh 0x10 and dataLow 2.
    uint32_t address = 0, dataLow = 0, dataHigh = 0;
    // The defaulted comparison covers every field, so one EXPECT_TRUE(S == ...) checks that
    // nothing else changed.
    bool operator==(const Settings&) const = default;
};
// The one object every row of Rows points at; SetUp resets it before each test.
Settings S;
// Counts read-phase calls of Apply, so a refused line can be shown never to have reached the apply
// row.
int Applied = 0;
// What Apply answers; the tests show ParseOptionArgs and RunOptDialog return it, 7 included.
int ApplyAnswer = 1;
// The window Apply last saw: nullptr when called from a command line, the DialogDouble when called
// from the dialog.
void* ApplyWindow = nullptr;

int Apply(void* window, int, int phase, intptr_t)
{
    // Only the read phase is counted and answered with ApplyAnswer; every other phase gets 1.
    if (phase != kOptPhaseRead)
        return 1;
    ++Applied;
    ApplyWindow = window;
    return ApplyAnswer;
}
// Refuses on the command line.
int Refuse(void* window, int, int phase, intptr_t) { return window == nullptr && phase == kOptPhaseRead ? 0 : 1; }

// Control ids shared by Rows and the DialogDouble checks; both size rows use kSizeCombo, one combo
// item each.
constexpr int kAutoBox = 111, kFastRadio = 112, kSlowRadio = 113, kAddressEdit = 116, kSizeCombo = 117,
              kLevelEdit = 118, kDataEdit = 119, kAsidBox = 114, kAsidEdit = 115;

// Row order matters. Rows without a keyword take positional values in table order (address, level,
// data). kOptGroupEnd after the address closes a group that a ',' skips. The tests also index rows
// 5 and 6 directly. The ASID check box enables the rows up to the kOptEndOfDependants row while
// checked.
OptionDescriptor Rows[] = {
    OptionRow("AUTO", kAutoBox, OptionType::kCheck16, &S.automatic, 1),
    OptionRow("FAST", kFastRadio, OptionType::kRadio16, &S.speed, 1),
    OptionRow("SLOW", kSlowRadio, OptionType::kRadio16, &S.speed, 2),
    OptionRow(nullptr, kAddressEdit, OptionType::kHex32, &S.address, 0, kOptGroupEnd),
    OptionRow("/B", kSizeCombo, OptionType::kChoice16, &S.size, 1, 0, "ﾊﾞｲﾄ"),
    OptionRow("/W", kSizeCombo, OptionType::kChoice16, &S.size, 2, 0, "ﾜｰﾄﾞ"),
    OptionRow(nullptr, kLevelEdit, OptionType::kDecimal16, &S.level),
    OptionRow(nullptr, kDataEdit, OptionType::kHex64, &S.dataLow, AuxPointer(&S.dataHigh)),
    OptionRow("ASID", kAsidBox, OptionType::kCheckOff16, &S.asid, 0xFFFF,
              kOptKeywordTakesValue | kOptDependantsWhileChecked),
    OptionRow(nullptr, kAsidEdit, OptionType::kHex16, &S.asid, 2),
    StaticRow(0, "", kOptEndOfDependants),
    CallbackRow("NO", 120, OptionType::kCallback, Refuse),
    CallbackRow(nullptr, kOptApplyControl, OptionType::kCallback, Apply),
};
// The count handed to ParseOptionArgs and RunOptDialog with the table.
constexpr int kRowCount = sizeof Rows / sizeof Rows[0];

class OptionRows : public TextScreenFixture {
protected:
    void SetUp() override
    {
        TextScreenFixture::SetUp();
        // Reset all shared state that Apply, the parser and the error display touch, so one test's
        // leftovers cannot change the next.
        S = Settings{};
        Applied = 0;
        ApplyAnswer = 1;
        ApplyWindow = nullptr;
        EngineErrorWord = 0;
        EmuErrorText[0] = '\0';
        // Radix 16 lets positional values such as "80001000" parse as hex; tests that switch to 10
        // rely on TearDown to put back the saved value.
        savedRadix_ = DefaultRadix;
        DefaultRadix = 16;
    }
    void TearDown() override
    {
        DefaultRadix = savedRadix_;
        TextScreenFixture::TearDown();
    }
    uint16_t savedRadix_ = 16;

    // The line parsed in the engine task: its result and what it printed.
    int Parse(const std::string& text, std::string* printed = nullptr)
    {
        // Stays -1 if the task never runs the parse.
        int result = -1;
        // Only ring text added after this point counts as what this line printed.
        const std::size_t before = RingText().size();
        ConsoleTaskRunner task;
        task.Run([&] {
            // The parser reads through ParseCursor, so the text is copied into CommandBuffer
            // inside the engine task before the cursor is pointed at it.
            StrCopyLen(CommandBuffer, text.c_str());
            ParseCursor = CommandBuffer;
            result = ParseOptionArgs(kRowCount, Rows);
        });
        if (printed)
            *printed = RingText().substr(before);
        return result;
    }

    // Skips the message's leading line feed so it matches the printed text.
    static std::string BadData() { return LoadMessageText(kMessageBadData) + 1; }
    // A message as the status bar shows it, without its leading "\n ".
    static std::string StatusText(unsigned n) { return LoadMessageText(n) + 2; }
};

struct MatchCase {
    const char* keyword;
    const char* text;
    bool matches;
    // On no match the cursor must stay at the start of the text, as the loop below checks.
    const char* rest;   // where the cursor stands after a match
};

TEST_F(OptionRows, KeywordsMatchWholeAndCaseBlind)
{
    const MatchCase cases[] = {
        {"AUTO", "auto x", true, " x"},
        {"AUTO", ",AUTO", true, ""},   // one ',' is passed over
        {"AUTO", "AUTO=3", true, "=3"},
        {"AUTO", "AUTOX", false, nullptr},
        {"AUTO", "AUT", false, nullptr},            // the text ends first
        {"AUTO", "AUTO\x82\xA0", false, nullptr},   // a double-byte character does not end it
        {"P", "P:12", true, "12"},                  // a keyword ending in P takes a ':'
        {"IBP", "ibp:1", true, "1"},
        {"", "x", false, nullptr},
    };
    for (const MatchCase& c : cases) {
        char text[32];
        StrCopyLen(text, c.text);
        ParseCursor = text;
        // MatchOptionKeyword answers 0 on a match and 1 otherwise; "AUTO=3" matches and leaves
        // "=3".
        EXPECT_EQ(MatchOptionKeyword(c.keyword), c.matches ? 0 : 1) << c.keyword << " / " << c.text;
        EXPECT_STREQ(ParseCursor, c.matches ? c.rest : c.text) << c.keyword << " / " << c.text;
    }
}

struct HexCase {
    const char* text;
    uint16_t error;
    uint32_t high, low;
    const char* rest;
};

TEST_F(OptionRows, Hex64TakesUpToSixteenDigitsWhateverTheRadix)
{
    // With ten digits the high word takes the first two: "1000000002" gives high 0x10, low 2. A
    // refusal leaves the cursor where it started.
    const HexCase cases[] = {
        {"1000000002", 0, 0x10, 2, ""},
        {"abc,5", 0, 0, 0xABC, ",5"},
        {"FFFFFFFFFFFFFFFF", 0, 0xFFFFFFFF, 0xFFFFFFFF, ""},
        {"12G", 1, 0, 0, "12G"},                               // stopped at once; the cursor stays
        {"1FFFFFFFFFFFFFFFF", 1, 0, 0, "1FFFFFFFFFFFFFFFF"},   // 17 digits
    };
    // Decimal radix shows that ParseHex64 reads hex anyway.
    DefaultRadix = 10;   // the fixture puts it back
    for (const HexCase& c : cases) {
        char text[32];
        StrCopyLen(text, c.text);
        ParseCursor = text;
        // Cleared each case so an error from the case before does not carry over.
        EngineErrorWord = 0;
        uint32_t high = 0, low = 0;
        EXPECT_EQ(ParseHex64(&high, &low), c.error) << c.text;
        if (!c.error) {
            EXPECT_EQ(high, c.high) << c.text;
            EXPECT_EQ(low, c.low) << c.text;
        }
        EXPECT_STREQ(ParseCursor, c.rest) << c.text;
    }
    EngineErrorWord = 0;
}

TEST_F(OptionRows, MaskedHex64SplitsAtTheLowWordsEightDigits)
{
    // 'X' is a wildcard nibble: value digit 0, mask nibble 0. Index 0 holds the last eight digits.
    // For "1X2345678X" the low word is 0x23456780 with mask 0xFFFFFFF0, and "1X" gives high 0x10
    // with mask 0xFFFFFFF0. Nibbles not given keep mask F.
    struct Case {
        const char* text;
        uint32_t value[2], mask[2];
    } cases[] = {
        {"12XX", {0x1200, 0}, {0xFFFFFF00, 0xFFFFFFFF}},
        {"123456789", {0x23456789, 1}, {0xFFFFFFFF, 0xFFFFFFFF}},
        {"1X2345678X", {0x23456780, 0x10}, {0xFFFFFFF0, 0xFFFFFFF0}},
    };
    for (const Case& c : cases) {
        char text[32];
        StrCopyLen(text, c.text);
        ParseCursor = text;
        EngineErrorWord = 0;
        uint32_t value[2] = {}, mask[2] = {};
        ASSERT_EQ(ParseHexMasked64(value, mask), 0) << c.text;
        EXPECT_EQ(value[0], c.value[0]) << c.text;
        EXPECT_EQ(value[1], c.value[1]) << c.text;
        EXPECT_EQ(mask[0], c.mask[0]) << c.text;
        EXPECT_EQ(mask[1], c.mask[1]) << c.text;
    }
    // Seventeen digits are more than two words hold and are refused.
    char tooLong[] = "12345678123456781";
    ParseCursor = tooLong;
    uint32_t value[2], mask[2];
    EXPECT_EQ(ParseHexMasked64(value, mask), 1);
    EngineErrorWord = 0;
}

struct LineCase {
    const char* text;
    Settings before, after;
};

// Defaults plus one change, so each case states only what differs from Settings{}.
Settings With(void (*change)(Settings&))
{
    Settings s;
    change(s);
    return s;
}

TEST_F(OptionRows, CommandLinesSetTheRowsVariables)
{
    // In ",P:10+5" the ',' passes the address group, so the first positional value goes to the
    // level row; with radix 16, 10+5 is 0x15.
    const LineCase cases[] = {
        {"AUTO", {}, With([](Settings& s) { s.automatic = 1; })},
        {"!AUTO", With([](Settings& s) { s.automatic = 1; }), {}},
        {"!FAST", {}, With([](Settings& s) { s.speed = 1; })},   // '!' before a radio still stores it
        {"SLOW 80001000", {}, With([](Settings& s) { s.speed = 2, s.address = 0x80001000; })},
        // A ',' moves the keywords and the positional values past the group.
        {"80001000,/W 25 1000000002", {}, With([](Settings& s) {
             s.address = 0x80001000, s.size = 2, s.level = 25, s.dataHigh = 0x10, s.dataLow = 2;
         })},
        {",/W 25", {}, With([](Settings& s) { s.size = 2, s.level = 25; })},
        {"ASID 5", {}, With([](Settings& s) { s.asid = 5; })},
        {"!ASID", With([](Settings& s) { s.asid = 5; }), {}},   // the off value, and no value taken
        // 'P', ':' and an expression in a decimal row.
        {",P:10+5", {}, With([](Settings& s) { s.level = 0x15; })},
    };
    for (const LineCase& c : cases) {
        S = c.before;
        std::string printed;
        // 1 is Apply's default answer, so a successful line returns it.
        EXPECT_EQ(Parse(c.text, &printed), 1) << c.text;
        EXPECT_TRUE(S == c.after) << c.text;
        EXPECT_THAT(printed, Not(HasSubstr(BadData()))) << c.text;
    }
}

TEST_F(OptionRows, AFailingLineLeavesEverySettingAsItWas)
{
    const char* lines[] = {
        "AUTO /W GARBAGE",   // a value no row takes
        "AUTO 1,2 3 4 5",    // more positional values than rows
        "AUTO 1,AUTO",       // after ',' an earlier group's keyword is a value
        "AUTO ASID",         // a keyword without the value it takes
    };
    for (const char* line : lines) {
        // Each failing line must undo whatever keywords before the error had set, print the
        // bad-data message, return 0 and never reach Apply.
        S = Settings{};
        std::string printed;
        EXPECT_EQ(Parse(line, &printed), 0) << line;
        EXPECT_TRUE(S == Settings{}) << line;
        EXPECT_THAT(printed, HasSubstr(BadData())) << line;
        EXPECT_EQ(Applied, 0) << line;
    }
}

// A row whose control is disabled takes nothing from the command line,
// neither by its keyword nor as a positional value: the dialog offers
// nothing there either.
TEST_F(OptionRows, ADisabledRowIsRefusedAsTheDialogRefusesIt)
{
    // Indexes into Rows: 5 is the "/W" choice, 6 the level edit; they must follow the table's
    // order.
    constexpr int kWordRow = 5, kLevelRow = 6;
    const struct {
        int row;
        const char* text;
    } cases[] = {{kWordRow, "/W"}, {kLevelRow, ",/B 25"}};
    for (const auto& c : cases) {
        S = Settings{};
        Rows[c.row].flags |= kOptDisabled;
        std::string printed;
        const int result = Parse(c.text, &printed);
        // Cleared straight after parsing, before any check, so later tests see the table as
        // declared.
        Rows[c.row].flags &= static_cast<uint8_t>(~kOptDisabled);
        EXPECT_EQ(result, 0) << c.text;
        EXPECT_TRUE(S == Settings{}) << c.text;
        EXPECT_THAT(printed, HasSubstr(BadData())) << c.text;
        // The same text succeeds once enabled, so the flag alone caused the refusal.
        EXPECT_EQ(Parse(c.text), 1) << c.text << " once enabled";
    }
}

TEST_F(OptionRows, ARefusingCallbackEndsTheLineSilentlyAndUndoes)
{
    std::string printed;
    // Refuse answers 0 on the command line's read phase. That ends the line with 0 and no message,
    // undoes AUTO, and stops before "/W" and the apply row.
    EXPECT_EQ(Parse("AUTO NO /W", &printed), 0);
    EXPECT_TRUE(S == Settings{});
    EXPECT_THAT(printed, Not(HasSubstr(BadData())));
    EXPECT_EQ(Applied, 0);
}

TEST_F(OptionRows, TheApplyRowAnswersForTheLineAndARefusalUndoes)
{
    // Apply's answer becomes the line's result; an answer of 0 also undoes the settings the line
    // had read.
    ApplyAnswer = 7;
    EXPECT_EQ(Parse("AUTO"), 7);
    EXPECT_EQ(Applied, 1);
    EXPECT_EQ(ApplyWindow, nullptr);
    ApplyAnswer = 0;
    S = Settings{};
    EXPECT_EQ(Parse("AUTO"), 0);
    EXPECT_EQ(S.automatic, 0);
}

class OptionDialog : public OptionRows {
protected:
    // The scripted answer runs while RunOptDialog has the dialog open; 130 is the resource and 53
    // the help context the later tests check.
    int Run(std::function<void(DialogDouble&)> answer)
    {
        dialog.answer = std::move(answer);
        return RunOptDialog(130, 53, kRowCount, Rows);
    }
    DialogDouble dialog;
};

TEST_F(OptionDialog, ControlsShowTheSettings)
{
    // Every field is set so each control's initial state can be checked. The data edit shows
    // sixteen zero-padded digits, and size 2 selects the second combo item.
    S.automatic = 1, S.speed = 2, S.address = 0x80001000, S.size = 2, S.level = 25;
    S.dataHigh = 0x10, S.dataLow = 2, S.asid = 0x3C;
    Run([](DialogDouble& d) {
        EXPECT_TRUE(d.Checked(kAutoBox));
        EXPECT_FALSE(d.Checked(kFastRadio));
        EXPECT_TRUE(d.Checked(kSlowRadio));
        EXPECT_EQ(d.Text(kAddressEdit), "80001000");
        EXPECT_EQ(d.Items(kSizeCombo), (std::vector<std::string>{"ﾊﾞｲﾄ", "ﾜｰﾄﾞ"}));
        EXPECT_EQ(d.Selected(kSizeCombo), 1);
        EXPECT_EQ(d.Text(kLevelEdit), "25");
        EXPECT_EQ(d.Text(kDataEdit), "0000001000000002");
        EXPECT_TRUE(d.Checked(kAsidBox));
        EXPECT_EQ(d.Text(kAsidEdit), "3C");
        EXPECT_TRUE(d.Enabled(kAsidEdit));
    });
    EXPECT_EQ(dialog.resource, 130);
}

TEST_F(OptionDialog, OkReadsTheControlsBackAndApplies)
{
    EXPECT_EQ(Run([](DialogDouble& d) {
                  d.SetChecked(kAutoBox, true);
                  d.SetChecked(kFastRadio, true);
                  d.SetText(kAddressEdit, "80002000");
                  d.Choose(kSizeCombo, 1);
                  d.SetText(kLevelEdit, "12");
                  // "P:100" in the hex data edit stores 0x100 in the low word.
                  d.SetText(kDataEdit, "P:100");
                  // The ASID box starts unchecked because asid holds its off value; one click
                  // checks it and enables the edit.
                  d.Click(kAsidBox);
                  EXPECT_TRUE(d.Enabled(kAsidEdit));
                  d.SetText(kAsidEdit, "7");
                  d.Press(kOptOkButton);
                  EXPECT_FALSE(d.Open());
              }),
              1);
    EXPECT_TRUE(S == With([](Settings& s) {
                    s.automatic = 1, s.speed = 1, s.address = 0x80002000, s.size = 2, s.level = 12, s.dataLow = 0x100;
                    s.asid = 7;
                }));
    EXPECT_EQ(Applied, 1);
    EXPECT_EQ(ApplyWindow, &dialog);
}

// The edits show hexadecimal; an OK reads them so also while numbers are
// decimal (N 10), where the command line takes decimal.
TEST_F(OptionDialog, HexadecimalEditsAreReadAsHexadecimalInAnyRadix)
{
    // With radix 10, the hex edits still read hex and the decimal level edit reads decimal; only
    // the command line's "20" goes into the address as decimal 20.
    DefaultRadix = 10;
    S.address = 0x80001000;
    S.asid = 0x12;
    Run([](DialogDouble& d) { d.Press(kOptOkButton); });
    EXPECT_EQ(S.address, 0x80001000u);
    EXPECT_EQ(S.asid, 0x12);
    Run([](DialogDouble& d) {
        d.SetText(kAddressEdit, "10");
        d.SetText(kLevelEdit, "10");
        d.Press(kOptOkButton);
    });
    EXPECT_EQ(S.address, 0x10u);
    EXPECT_EQ(S.level, 10);
    EXPECT_EQ(DefaultRadix, 10);
    EXPECT_EQ(Parse("20"), 1);
    EXPECT_EQ(S.address, 20u);
}

TEST_F(OptionDialog, TheAsidBoxSwitchesItsValueEditAndItsOffValue)
{
    S.asid = 5;
    Run([](DialogDouble& d) {
        // Unchecking disables the edit, and OK stores the off value 0xFFFF whatever the edit held.
        d.Click(kAsidBox);   // off
        EXPECT_FALSE(d.Enabled(kAsidEdit));
        d.Press(kOptOkButton);
    });
    EXPECT_EQ(S.asid, 0xFFFF);
}

// An OK that fails keeps the dialog open with its message; a later OK with
// the error still there fails again; Cancel then puts back what the failed
// OKs had read.
TEST_F(OptionDialog, CancelAfterFailedOksChangesNothing)
{
    // Each failed OK reports through EmuErrorText and the message word, not EngineErrorWord.
    // Cancel then returns 0 and restores AUTO and level, which the failed OKs had already read.
    EXPECT_EQ(Run([](DialogDouble& d) {
                  d.SetChecked(kAutoBox, true);
                  d.SetText(kLevelEdit, "12");
                  d.SetText(kAddressEdit, "GARBAGE");
                  for (int attempt = 0; attempt < 2; ++attempt) {
                      d.Press(kOptOkButton);
                      EXPECT_TRUE(d.Open()) << attempt;
                      EXPECT_EQ(EmuErrorText, StatusText(kMessageBadData)) << attempt;
                      EXPECT_EQ(EngineMessageWord, MessageWordEmuErrorText);
                      EXPECT_EQ(EngineErrorWord, 0);
                  }
                  d.Press(kOptCancelButton);
              }),
              0);
    EXPECT_TRUE(S == Settings{});
    EXPECT_EQ(Applied, 0);
}

TEST_F(OptionDialog, AnEditTextOverThirtyOneCharactersIsRefusedWhole)
{
    // 2 + 29 + 2 = 33 characters, two over the limit; below, "1" and 30 blanks make exactly 31 and
    // are read as 1.
    const std::string tooLong = "P:" + std::string(29, '1') + "+1";   // 33 characters
    Run([&](DialogDouble& d) {
        d.SetText(kLevelEdit, tooLong);
        d.Press(kOptOkButton);
        EXPECT_TRUE(d.Open());
        EXPECT_EQ(EmuErrorText, StatusText(kMessageEditTooLong));
        d.SetText(kLevelEdit, "1" + std::string(30, ' '));   // 31 are taken
        d.Press(kOptOkButton);
        EXPECT_FALSE(d.Open());
    });
    EXPECT_EQ(S.level, 1);
}

TEST_F(OptionDialog, HelpShowsTheDialogsContext)
{
    Run([](DialogDouble& d) { d.Press(kOptHelpButton); });
    EXPECT_EQ(dialog.helpShown, std::vector<unsigned>{53});
}

int SetUpCalls = 0;
int AlwaysRestart(void*, int, int phase, intptr_t)
{
    // Answering 0 in the set-up phase asks for set-up again; the test checks that the dialog still
    // ends after more than one and fewer than ten set-ups.
    if (phase == kOptPhaseSetUp)
        ++SetUpCalls;
    return phase == kOptPhaseSetUp ? 0 : 1;
}

TEST_F(OptionDialog, ASetUpThatAsksAgainAndAgainEnds)
{
    OptionDescriptor restarting[] = {CallbackRow(nullptr, 101, OptionType::kCallback, AlwaysRestart)};
    SetUpCalls = 0;
    dialog.answer = [](DialogDouble& d) { d.Press(kOptOkButton); };
    EXPECT_EQ(RunOptDialog(110, 77, 1, restarting), 1);
    EXPECT_GT(SetUpCalls, 1);
    EXPECT_LT(SetUpCalls, 10);
}

}   // namespace
