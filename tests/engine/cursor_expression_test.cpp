// The expression under the code cursor: names with their member and index
// chains, one constant index at most, the bracketed texts at brackets, and
// '[' ']' only for inspect and watch.
#include <gtest/gtest.h>

#include <string>

#include "engine/code_events.h"

namespace {

struct ExpressionCase {
    const char* line;
    const char* at;   // the cursor's character: the first occurrence of this text
    int mode;
    const char* expression;   // "" none
};

TEST(CursorExpression, NamesChainsAndBrackets)
{
    const ExpressionCase cases[] = {
        {"x = table.count + 1;", "count", 1, "table.count"},
        {"x = table.count + 1;", "table", 1, "table"},
        {"p->next->value = 0;", "value", 1, "p->next->value"},
        {"a[i].b = 0;", "b ", 1, "a[i].b"},
        {"a[2].b = 0;", "b ", 1, "a[2].b"},
        {"a[2][0x1F].b = 0;", "b ", 1, ""},   // a second constant index
        {"m[i][2].v = 0;", "v ", 1, "m[i][2].v"},
        {"y = f(a, b);", "f(", 1, "f(a, b)"},
        {"y = f(a, b);", "(a", 1, "(a, b)"},
        {"y = f(a, b);", ");", 1, "(a, b)"},
        {"y = v[k + 1];", "[k", 0, "k + 1"},
        {"y = v[k + 1];", "];", 0, "k + 1"},
        {"y = v[k + 1];", "[k", 1, ""},
        {"y = (a;", "(a", 1, ""},   // unbalanced
        {"x = 1;", " = ", 1, ""},
        {"memcpyx(d, (const char *)PtrGlb, n);", "PtrGlb", 0, "PtrGlb"},   // a cast stays out
        {"y = (*p).x;", "x;", 1, "(*p).x"},
    };
    for (const ExpressionCase& c : cases) {
        const std::string line = c.line;
        char out[1024];
        const int found = ExpressionInLine(c.line, line.find(c.at), out, c.mode);
        EXPECT_EQ(std::string(out), c.expression) << c.line << " at " << c.at;
        EXPECT_EQ(found, c.expression[0] ? 1 : 0) << c.line << " at " << c.at;
    }
}

TEST(CursorExpression, AnExpressionLongerThanTheBufferIsNone)
{
    const std::string line = "f(" + std::string(2000, 'a') + ")";
    char out[1024];
    EXPECT_EQ(ExpressionInLine(line.c_str(), 0, out, 1), 0);
    EXPECT_EQ(out[0], 0);
}

}   // namespace
