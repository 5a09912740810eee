/*
 * Runs WildcardMatch over a table of pattern and name pairs with case folding on, including
 * 300-character names against many-star patterns. It then runs once with CaseSensitiveNames set
 * and clears the global at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "program/listing.h"
#include "program/symbols.h"

namespace {

struct MatchCase {
    std::string pattern;
    std::string name;
    int result;   // 1 exact, 2 through wildcards, 0 no match
};

// Prints only the first 40 characters of the name, so the 300-character cases stay readable in
// failure output.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.pattern << " / " << c.name.substr(0, 40); }

class WildcardMatchTest : public ::testing::TestWithParam<MatchCase> { };

TEST_P(WildcardMatchTest, MeaningOfStarAndQuestionMark)
{
    // Set in every case because the case test below changes this global.
    CaseSensitiveNames = 0;
    EXPECT_EQ(WildcardMatch(GetParam().pattern.c_str(), GetParam().name.c_str()), GetParam().result);
}

// Three hundred As: "*A*A*A*A*A*A*AB" fails on it and matches once a B is appended.
const std::string kLongA(300, 'A');

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardMatchTest,
    ::testing::Values(MatchCase{"main", "MAIN", 1}, MatchCase{"main", "mainly", 0}, MatchCase{"", "", 1},
                      MatchCase{"", "a", 0}, MatchCase{"ma?n", "main", 2}, MatchCase{"ma?n", "man", 0},
                      MatchCase{"*", "", 2}, MatchCase{"main*", "main", 2}, MatchCase{"main*", "mainly", 2},
                      MatchCase{"*ly", "mainly", 2}, MatchCase{"*ly", "lyx", 0}, MatchCase{"m*n*y", "mainly", 2},
                      MatchCase{"m*n*y", "mainl", 0}, MatchCase{"*a?n*", "xmainy", 2}, MatchCase{"*ab*ab", "abab", 2},
                      MatchCase{"*aba", "ababa", 2},
                      // the '?' and '*' right after a '*' match nothing
                      MatchCase{"a*?", "a", 2}, MatchCase{"*??b", "b", 2}, MatchCase{"a*?*?", "a", 2},
                      // patterns that a backtracking match takes exponential time over
                      MatchCase{"*A*A*A*A*A*A*AB", kLongA, 0}, MatchCase{"*A*A*A*A*A*A*AB", kLongA + "B", 2},
                      MatchCase{"*A*A*A*A*A*A*A*C*B", kLongA + "B", 0}));

TEST(WildcardMatchCaseTest, CaseSensitiveNamesCompareExactly)
{
    CaseSensitiveNames = 1;
    // With case sensitivity on, upper-case MAIN no longer matches mainly.
    EXPECT_EQ(WildcardMatch("MAIN*", "mainly"), 0);
    EXPECT_EQ(WildcardMatch("main*", "mainly"), 2);
    CaseSensitiveNames = 0;
}

}   // namespace
