// Splitting command lines into words: commas, quoted and bracket groups,
// Shift-JIS pairs, the 40-word limit and malformed lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/interpreter.h"

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;   // empty with ok = false: the line is refused
    bool ok;
    int count;   // expected WordCount (0 for unsplit lines)
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class SplitTest : public ::testing::TestWithParam<SplitCase> { };

std::vector<std::string> Words()
{
    std::vector<std::string> words;
    for (unsigned i = 0; i <= kMaxCommandWords && CommandWords[i] != nullptr; ++i) {
        words.emplace_back(CommandWords[i]);
    }
    return words;
}

TEST_P(SplitTest, MakesTheWords)
{
    const SplitCase& c = GetParam();
    std::snprintf(InputLine, sizeof InputLine, "%s", c.line);
    EXPECT_EQ(SplitLineWords(), c.ok ? 1 : 0);
    EXPECT_EQ(Words(), c.words);
    EXPECT_EQ(WordCount, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(
        SplitCase{"DB 8000 , 10 ", {"DB 8000", "10"}, true, 2}, SplitCase{"D B", {"D B"}, true, 1},
        SplitCase{"  G", {"G"}, true, 1}, SplitCase{"   ", {}, true, 0},
        SplitCase{"  * a comment, with a comma", {"* a comment, with a comma"}, true, 0},
        SplitCase{",", {","}, true, 0}, SplitCase{"A,,B", {"A", "", "B"}, true, 3},
        SplitCase{"A,'x,y',B", {"A", "'x,y'", "B"}, true, 3}, SplitCase{"A,'x'y,z", {"A", "'x'y", "z"}, true, 3},
        SplitCase{"A,b'c,d'", {"A", "b'c", "d'"}, true, 3}, SplitCase{"'a,b'c,d", {"'a,b'c", "d"}, true, 2},
        // An unclosed quote is an ordinary character: the command that reads
        // the word refuses it.
        SplitCase{"A,'xx", {"A", "'xx"}, true, 2}, SplitCase{"A,'x,y", {"A", "'x", "y"}, true, 3},
        SplitCase{"A,[1,[2,3]],B", {"A", "[1,[2,3]]", "B"}, true, 3},
        // A name in double quotes keeps its commas and blanks wherever it
        // stands; an unclosed quote is an ordinary character.
        SplitCase{"L \"a, b\"", {"L \"a, b\""}, true, 1}, SplitCase{"A,x\"1,2\",B", {"A", "x\"1,2\"", "B"}, true, 3},
        SplitCase{"L \"a, b", {"L \"a", "b"}, true, 2}, SplitCase{"A,[1,2] ,B", {"A", "[1,2]", "B"}, true, 3},
        SplitCase{"A,x[1,2", {"A", "x[1", "2"}, true, 3}, SplitCase{"MM [1,2]x,3", {"MM [1,2]x", "3"}, true, 2},
        SplitCase{"IF{a,b}", {"IF{a", "b}"}, true, 2},
        // A lead byte's trail is never a separator or a bracket.
        SplitCase{"\x83[,B", {"\x83[", "B"}, true, 2}, SplitCase{"A,[\x83]]", {"A", "[\x83]]"}, true, 2},
        SplitCase{"A,[1,2]x", {}, false, 0}, SplitCase{"A,[1,2", {}, false, 0}, SplitCase{"A[1,2", {}, false, 0},
        SplitCase{"A,  ", {}, false, 0}));

TEST(SplitLimit, FortyFiveWordsMakeForty)
{
    std::string line = "W0";
    for (int i = 1; i < 45; ++i)
        line += "," + std::to_string(i);
    std::snprintf(InputLine, sizeof InputLine, "%s", line.c_str());
    ASSERT_EQ(SplitLineWords(), 1);
    EXPECT_EQ(WordCount, kMaxCommandWords);
    EXPECT_STREQ(CommandWords[39], "39");
    EXPECT_EQ(CommandWords[40], nullptr);
}

TEST(SplitLimit, LongLineFitsTheWordArea)
{
    std::string line(kLineBufferSize - 1, 'x');
    for (std::size_t i = 1; i < line.size(); i += 2)
        line[i] = ',';
    std::snprintf(InputLine, sizeof InputLine, "%s", line.c_str());
    ASSERT_EQ(SplitLineWords(), 1);
    EXPECT_EQ(WordCount, kMaxCommandWords);
}

}   // namespace
