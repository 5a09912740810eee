// The #define table (DEF and #DEFINE) as C expressions see it, and source
// locations and symbols in command expressions on the values program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "load/stopped_program.h"
#include "program/evaluator.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "resources/message_ids.h"

namespace {

class Defines : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Run("#DEFINE *");
    }
    void TearDown() override
    {
        Run("#DEFINE *");
        StoppedProgram::TearDown();
    }
};

TEST_F(Defines, NamesAreReplacedInCExpressions)
{
    Run("#DEFINE N 10");
    EXPECT_EQ(Print("? N*2"), "(int ) 20 (0x14)");
    EXPECT_STREQ(ExpandDefines("N+NN+N_+(N)"), "10+NN+N_+(10)") << "only whole names are replaced";
    Run("DEF M,N+1 /* a comment */");
    EXPECT_EQ(Print("#DEFINE"), "#define N 10\n#define M N+1");
    EXPECT_NE(Run("? M").find(Message(kMessageNoVariable)), std::string::npos) << "a replacement is not replaced again";
    Run("#DEFINE N 12");
    EXPECT_EQ(Print("? N"), "(int ) 12 (0xc)");
    Run("#DEFINE N");
    EXPECT_EQ(Print("#DEFINE"), "#define M N+1");
    EXPECT_NE(Run("#DEFINE Q").find(Message(kMessageBadData)), std::string::npos) << "a new name needs a value";
    Run("#DEFINE *");
    EXPECT_EQ(Print("#DEFINE"), "");
}

// The 33rd definition is refused; the last entry stays as it was.
TEST_F(Defines, AFullTableRefusesANewName)
{
    for (int i = 1; i <= 32; ++i)
        Run("#DEFINE D" + std::to_string(i) + " " + std::to_string(i));
    EXPECT_NE(Run("#DEFINE D33 33").find(Message(kMessageDefinesFull)), std::string::npos);
    EXPECT_EQ(Print("? D32"), "(int ) 32 (0x20)");
    EXPECT_NE(Run("? D33").find(Message(kMessageNoVariable)), std::string::npos);
    Run("#DEFINE D32 320");   // an existing name is still replaced
    EXPECT_EQ(Print("? D32"), "(int ) 320 (0x140)");
}

// An expansion longer than its buffer is an error, not a cut expression.
TEST_F(Defines, AnExpansionThatDoesNotFitIsAnError)
{
    Run("#DEFINE BIG " + std::string(240, '1'));
    EXPECT_NE(ExpandDefines("BIG+BIG+BIG+BIG"), nullptr);
    EXPECT_EQ(ExpandDefines("BIG+BIG+BIG+BIG+BIG"), nullptr);
    EXPECT_NE(Run("? BIG+BIG+BIG+BIG+BIG").find(Message(kMessageNoVariable)), std::string::npos);
}

TEST_F(Defines, TheTableSurvivesALoad)
{
    Run("#DEFINE N 10");
    Load("O0");
    EXPECT_EQ(Print("? N*2"), "(int ) 20 (0x14)");
}

class Locations : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Load("O0");
    }

    static uint32_t Evaluate(const std::string& text, uint16_t expectedError = 0)
    {
        EngineErrorWord = 0;
        const char* cursor = text.c_str();
        const uint32_t value = EvalCommandExpression(&cursor);
        EXPECT_EQ(EngineErrorWord, expectedError) << text;
        EngineErrorWord = 0;
        return value;
    }
};

TEST_F(Locations, LinesAndSymbolsInCommandExpressions)
{
    uint32_t factLine = 0;
    ASSERT_NE(FindLineByAddress(Address("fact"), &factLine), nullptr);
    EXPECT_EQ(Evaluate("numbers+4"), Address("numbers") + 4);
    EXPECT_EQ(Evaluate("fact"), Address("fact"));
    EXPECT_EQ(Evaluate(".values.c:" + std::to_string(factLine + 5)), LineAddress(factLine + 5));
    EXPECT_EQ(Evaluate(".VALUES.C:  " + std::to_string(factLine + 5)), LineAddress(factLine + 5));
    EXPECT_EQ(Evaluate(".fact"), Address("fact"));
    EXPECT_EQ(Evaluate(".fact+5"), LineAddress(factLine + 5));
    EXPECT_EQ(Evaluate(".fact+5 + 4"), LineAddress(factLine + 5) + 4);
    Evaluate(".:12", 1);
    Evaluate(".nosuch", 1);
    Evaluate(".fact*2", 1);
    Evaluate("." + std::string(300, 'a') + ":1", 1);   // longer than the location buffer
}

// A function whose address has no line entry is found in the source above
// its next line, by the line that names it and an opening parenthesis.
TEST_F(Locations, AFunctionWithoutALineEntryIsFoundInTheSource)
{
    setenv("VDSRC", (std::string(VELDRIN_SOURCE_ROOT) + "/tests/load/programs").c_str(), 1);
    // The code pane looked for the source at the load, before VDSRC was set.
    ForgetSourceReaderFile();
    ForgetMissingSourceFiles();
    const uint32_t leaf = Address("leaf");
    ASSERT_EQ(DeleteSymbol("leaf"), 0);
    ASSERT_EQ(AddSymbolSorted("leaf", leaf + 2, 0), 0);
    ASSERT_EQ(AddSymbolSorted("no_such_function", leaf + 6, 0), 0);
    std::uint32_t line = 0;
    const char* text = "leaf";
    ASSERT_EQ(ParseSourceLocation(&text, &line), 0);
    EXPECT_EQ(line, SourceLine("int leaf(int n)")) << "read back from the next line of leaf";
    EXPECT_EQ(std::string(LocationBuffer), "VALUES.C");
    text = "no_such_function";
    EXPECT_EQ(ParseSourceLocation(&text, &line), 1);
    unsetenv("VDSRC");
}

}   // namespace
