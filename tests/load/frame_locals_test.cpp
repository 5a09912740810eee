// Locals of an unoptimised function at every instruction of it: where they
// lie (their frame base from the function's debug information, in the
// prologue and the epilogue too) and the values the code wrote there.
#include <gtest/gtest.h>

#include <map>

#include "load/stopped_program.h"
#include "program/evaluator.h"
#include "program/scopes.h"

namespace {

class FrameLocals : public StoppedProgram {
protected:
    static uint32_t Evaluate(const char* expression)
    {
        ValueRecord v;
        EXPECT_EQ(EvalCExpression(&v, GetTargetPc(), expression, false), 0)
            << expression << std::hex << " at " << GetTargetPc();
        EngineErrorWord = 0;
        return v.value;
    }
};

TEST_F(FrameLocals, AtEveryInstructionOfTheFunction)
{
    Load("O0");
    RunTo(Address("steps"));
    EXPECT_EQ(Evaluate("a"), 5u) << "at the entry the parameter is in r4";
    const uint32_t entrySp = RegisterCache.low[29], returnAddress = RegisterCache.low[31];
    // gcc's frame offsets count from the stack pointer the function was
    // entered with.
    RunTo(LineAddress("int y = x + 1;"));
    const uint32_t x = FindLocalByName("x", GetTargetPc()), y = FindLocalByName("y", GetTargetPc());
    ASSERT_NE(x, 0u);
    ASSERT_NE(y, 0u);
    const uint32_t xAddress = entrySp + GetScopeRecord(x)->location;
    const uint32_t yAddress = entrySp + GetScopeRecord(y)->location;

    Load("O0");
    RunTo(Address("steps"));
    Step();   // at the entry only the parameters are seen
    // The values each line starts with; from return x + y to the return
    // they stay.
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> lines = {{LineAddress("int y = x + 1;"), {10, 0}},
                                                                     {LineAddress("x = x + y;"), {10, 11}},
                                                                     {LineAddress("y = x * 3;"), {21, 11}},
                                                                     {LineAddress("return x + y;"), {21, 63}}};
    const uint32_t last = LineAddress("return x + y;");
    int checked = 0;
    for (int steps = 0; GetTargetPc() != returnAddress && steps < 200 && !HasFailure(); ++steps) {
        const uint32_t pc = GetTargetPc();
        EXPECT_EQ(Evaluate("&x"), xAddress) << std::hex << pc;
        EXPECT_EQ(Evaluate("&y"), yAddress) << std::hex << pc;
        const auto line = lines.find(pc >= last ? last : pc);
        if (line != lines.end()) {
            EXPECT_EQ(Evaluate("x"), line->second.first) << std::hex << pc;
            if (line->second.second) {
                EXPECT_EQ(Evaluate("y"), line->second.second) << std::hex << pc;
            }
            ++checked;
        }
        Step();
    }
    EXPECT_EQ(GetTargetPc(), returnAddress);
    EXPECT_GT(checked, 6) << "the lines and the epilogue were looked at";
}

}   // namespace
