// Engine start-up options: option texts to settings, the error word and
// where parsing stops, the -SD forms and the banner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/options.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Puts every global these tests read or write back to a fixed start value. SetUp and TearDown both
// call it, so a parse in one case cannot leak into the next case or into another suite.
void ResetSettings()
{
    DebugStoreSizeValue = 0x10000;
    MacroAreaSize = 2048;
    std::strcpy(DefaultSourceExtension, ".C");
    KeystrokeRecordOn = KeystrokePlaybackOn = 0;
    KeystrokeFileName[0] = 0;
    SetupAfterFatalStartFlag = 0;
    EmulatorInterfaceNumber = 0;
    TabSize = 8;
    ToolchainKind = 16;
    BaseNameMode = 0;
    ProgramFileName[0] = 0;
    ProgramFileNameGiven = 0;
    EngineOptionText[0] = 0;
    // The bindings are indexed by letter minus '@'. 'X' gives slot 24 and 'E' gives slot 5, the
    // two slots the "-TSR -TROLV" case checks after parsing.
    CtrlLetterBindings[0]['X' - '@'] = 25;
    CtrlLetterBindings[0]['E' - '@'] = 18;
    DefaultRadix = 16;
}

// One parse case: the option text, whether ParseOptionText must report a refusal, a predicate run
// on the globals afterwards, and a label that is printed when the predicate fails.
struct OptionCase {
    const char* text;
    bool error;
    std::function<bool()> holds;
    const char* what;
};

// Without this, gtest would print each parameter as raw bytes, std::function included. With it, a
// failing case is named by its text and label.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << '"' << c.text << "\" " << c.what; }

class OptionTextTest : public ::testing::TestWithParam<OptionCase> {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

TEST_P(OptionTextTest, SetsItsSettings)
{
    const OptionCase& c = GetParam();
    int errorAt = -1;
    // ParseOptionText returns nonzero when it refuses an option. The offset it writes to errorAt
    // is checked only in OptionErrorTest.
    EXPECT_EQ(ParseOptionText(c.text, &errorAt) != 0, c.error);
    EXPECT_TRUE(c.holds()) << c.what;
    // Even the refused cases must leave EngineErrorWord at 0, so a refusal is reported only
    // through the return value.
    EXPECT_EQ(EngineErrorWord, 0);
}

// -B and -G numbers count 64-byte units: -B100,200 gives 6400 and 12800, and -g10;20;30 gives 640
// and 1280 with the third number ignored. -B,2 would give 128 but yields 192, and -B0 yields
// 0x800. A refused option (-B3,x) leaves even its first number unapplied.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionTextTest,
    ::testing::Values(
        OptionCase{"-B100,200", false, [] { return DebugStoreSizeValue == 6400 && MacroAreaSize == 12800; }, "sizes"},
        OptionCase{"-B,2", false, [] { return DebugStoreSizeValue == 0x10000 && MacroAreaSize == 192; },
                   "least macro area"},
        OptionCase{"-B0", false, [] { return DebugStoreSizeValue == 0x800; }, "zero store"},
        OptionCase{"-B 300 -J", false, [] { return DebugStoreSizeValue == 300 * 64; }, "number after a blank"},
        OptionCase{"-Bx", true, [] { return DebugStoreSizeValue == 0x10000 && ProgramFileNameGiven == 0; },
                   "no number"},
        OptionCase{"-B3,x", true, [] { return DebugStoreSizeValue == 0x10000 && MacroAreaSize == 2048; },
                   "a refused option changes nothing"},
        OptionCase{"-B -J", true, [] { return DebugStoreSizeValue == 0x10000 && ProgramFileNameGiven == 0; },
                   "an option where the number goes"},
        OptionCase{"-g10;20;30", false, [] { return DebugStoreSizeValue == 640 && MacroAreaSize == 1280; },
                   "-G, ';', extra number"},
        OptionCase{"-E.ABC", false, [] { return std::strcmp(DefaultSourceExtension, "..ABC") == 0; },
                   "the dot is always added"},
        OptionCase{"-Ecpp", false, [] { return std::strcmp(DefaultSourceExtension, ".cpp") == 0; }, "dot added"},
        OptionCase{"-Eabcdefghij", false, [] { return std::strcmp(DefaultSourceExtension, ".abcdefgh") == 0; },
                   "8 letters kept"},
        OptionCase{"-E", false, [] { return std::strcmp(DefaultSourceExtension, ".C") == 0; }, "unchanged"},
        OptionCase{"-TAB40", false, [] { return TabSize == 16; }, "tab clipped"},
        OptionCase{"-TAB0", false, [] { return TabSize == 0; }, "tab 0 as given"},
        OptionCase{"-tab4", false, [] { return TabSize == 4; }, "either case"},
        OptionCase{"-TSR -TROLV", false,
                   [] { return CtrlLetterBindings[0][24] == 61 && CtrlLetterBindings[0][5] == 62; }, "ROLV"},
        OptionCase{"-ZXE5", false, [] { return EmulatorInterfaceNumber == 0; }, "above 3"},
        OptionCase{"-ZXE2", false, [] { return EmulatorInterfaceNumber == 2; }, "interface"},
        OptionCase{"-ZX", true, [] { return true; }, "no XE"},
        OptionCase{"-XC,4", false, [] { return ToolchainKind == 1; }, "-XC,4"},
        OptionCase{"-XC4", false, [] { return ToolchainKind == 1; }, "-XC4"},
        OptionCase{"-XCW", false, [] { return ToolchainKind == 6; }, "-XCW"},
        OptionCase{"-XD", false, [] { return ToolchainKind == 8; }, "-XD"},
        OptionCase{"-XGX", false, [] { return ToolchainKind == 4 && BaseNameMode == 1; }, "-XGX"},
        OptionCase{"-XV", false, [] { return ToolchainKind == 7; }, "-XV"},
        OptionCase{"-XQ", false, [] { return ToolchainKind == 16; }, "other letter ignored"},
        OptionCase{"-LOG a.log -KEY b.key", false,
                   [] {
                       // In "-LOG a.log -KEY b.key", the later -KEY switches to playback, turns
                       // recording back off and replaces the file name, so only the last of the
                       // two counts.
                       return KeystrokePlaybackOn == 1 && KeystrokeRecordOn == 0 &&
                           std::strcmp(KeystrokeFileName, "b.key") == 0;
                   },
                   "last wins"},
        OptionCase{"-LOX", true, [] { return KeystrokeRecordOn == 0; }, "-L without OG"},
        OptionCase{"-J-Q", false, [] { return JapaneseTextFlag == 1 && SetupAfterFatalStartFlag == 1; },
                   "options without blanks"},
        OptionCase{"-JQ x", false, [] { return ProgramFileNameGiven == 1 && std::strcmp(ProgramFileName, "Q x") == 0; },
                   "left-over text is the program name"},
        OptionCase{"PROG.OUT -J", false, [] { return std::strcmp(ProgramFileName, "PROG.OUT -J") == 0; },
                   "program name ends parsing"},
        OptionCase{
            "-Q -Y -ZXE2 PROG", true,
            [] { return SetupAfterFatalStartFlag == 1 && EmulatorInterfaceNumber == 0 && ProgramFileNameGiven == 0; },
            "nothing after the error"},
        OptionCase{"-SD\"a b;c\" -N", false, [] { return std::strcmp(EngineOptionText, "a b;c") == 0; },
                   "quoted list keeps blanks"},
        OptionCase{"-SDa b", false,
                   [] { return std::strcmp(EngineOptionText, "a") == 0 && std::strcmp(ProgramFileName, "b") == 0; },
                   "plain list ends at a blank"},
        OptionCase{"-Sx", true, [] { return true; }, "-S without D"},
        OptionCase{"-SD$nosuchfile", true, [] { return EngineOptionText[0] == 0; }, "missing -SD$ file"}));

// errorAt is the offset of the failing word in the text. In "-J -Y -Q", "-Y" starts at offset 3.
// Parsing stops there, so -Q is never applied and SetupAfterFatalStartFlag stays 0.
TEST(OptionErrorTest, TheBoxShowsTheTextFromTheFailingWord)
{
    ResetSettings();
    int errorAt = -1;
    const char* text = "-J -Y -Q";
    ASSERT_EQ(ParseOptionText(text, &errorAt), 1);
    EXPECT_STREQ(text + errorAt, "-Y -Q");
    EXPECT_EQ(SetupAfterFatalStartFlag, 0);
}

TEST(OptionStartTest, ParsingConvertsTheStoreSizeAndKeepsTheSourceList)
{
    ResetSettings();
    std::strcpy(EngineOptionText, "-B100 -SDsrc;lib");
    // ParseEngineOptions parses EngineOptionText, then converts DebugStoreSizeValue from bytes to
    // units of 64000. -B100 is 6400 bytes, well under one unit, yet it ends as 4, the least
    // accepted. The -SD list is copied into SourceDirBlock.
    ParseEngineOptions();
    EXPECT_EQ(DebugStoreSizeValue, 4u);   // 6400 bytes: the least number of units
    ASSERT_NE(SourceDirBlock, nullptr);
    EXPECT_STREQ(SourceDirBlock, "src;lib");
    std::strcpy(EngineOptionText, "-B20000");
    // Here -B20000 is 20000 * 64 = 1280000 bytes, and 1280000 / 64000 = 20 units.
    ParseEngineOptions();
    EXPECT_EQ(DebugStoreSizeValue, 20u);   // 1280000 / 64000
    ResetSettings();
}

TEST(OptionStartTest, SourceListFromAFile)
{
    ResetSettings();
    const TestTempFolder folder("veldrin-options");
    const fs::path& dir = folder.Path();
    // The temporary stream is destroyed at the end of this statement, so the file is closed and
    // written before the parse reads it.
    std::ofstream(dir / "dirs.txt") << "one;two three";
    // -SD$ takes a file name, quoted here, and loads the list from that file. The blank inside
    // "two three" is kept, and the -J after it still parses.
    std::string text = "-SD$\"" + (dir / "dirs.txt").string() + "\" -J";
    int errorAt = -1;
    EXPECT_EQ(ParseOptionText(text.c_str(), &errorAt), 0);
    EXPECT_STREQ(EngineOptionText, "one;two three");
    std::ofstream(dir / "empty.txt").flush();
    text = "-SD$" + (dir / "empty.txt").string();
    // A list file with no text is refused with a return of 1.
    EXPECT_EQ(ParseOptionText(text.c_str(), &errorAt), 1);
    ResetSettings();
}

}   // namespace
