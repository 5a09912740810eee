// OPTION: case distinction, code size and data size, in order, each
// skipped by a ',' and kept when not given; bad words and an empty
// argument are refused and change nothing.
#include "engine/code_events.h"
#include "engine/interpreter_fixture.h"
#include "program/symbols.h"
#include "resources/message_ids.h"

namespace {

class OptionCommandTest : public EngineSession { };

TEST_F(OptionCommandTest, SettingsInOrderAndRefusals)
{
    struct Case {
        const char* line;
        uint16_t caseSensitive, codeSize, dataSize;
        bool refused;
    };
    const Case cases[] = {
        {"OPTION OFF", 0, 0, 0, false},        {"OPTION ON", 1, 0, 0, false},       {"OPTION ,LARGE", 1, 1, 0, false},
        {"OPTION off,,large", 0, 1, 1, false}, {"OPTION ON,SMALL", 1, 0, 1, false}, {"OPTION", 1, 0, 1, true},
        {"OPTION MAYBE", 1, 0, 1, true},       {"OPTION OFF,HUGE", 1, 0, 1, true},
    };
    CaseSensitiveNames = 1;
    CodeSizeOption = DataSizeOption = 0;
    for (const Case& c : cases) {
        const std::string out = Run(c.line);
        EXPECT_EQ(CaseSensitiveNames, c.caseSensitive) << c.line;
        EXPECT_EQ(CodeSizeOption, c.codeSize) << c.line;
        EXPECT_EQ(DataSizeOption, c.dataSize) << c.line;
        EXPECT_EQ(out.find(Message(kMessageBadData)) != std::string::npos, c.refused) << c.line << out;
    }
    CaseSensitiveNames = 1;
    CodeSizeOption = DataSizeOption = 0;
}

TEST_F(OptionCommandTest, ALongArgumentIsClippedNotOverrun)
{
    const std::string out = Run("OPTION " + std::string(240, 'x'));
    EXPECT_NE(out.find(Message(kMessageBadData)), std::string::npos);
}

}   // namespace
