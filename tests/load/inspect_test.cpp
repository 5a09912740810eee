// INS and the helpers of the inspect windows on the values program: the
// pop-up request with its line, the inspect target, element and member
// lines, and the checks of what a window may change.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/console.h"
#include "load/stopped_program.h"
#include "program/watch_list.h"
#include "resources/message_ids.h"

namespace {

// The request code the fixture looks for among the UI requests when it finds the pop-up line.
constexpr uint16_t kInspectRequest = 1;

class Inspect : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        // The expressions are evaluated at that return line, where the locals here, numbers and
        // string are in scope.
        Load("O0");
        RunTo(LineAddress("return n + total + here.x - here.y;"));
        // Inspect expressions are resolved in the frame at this PC, so locals resolve to that
        // frame.
        InspectScopePc = GetTargetPc();
    }

    // The line of the last inspect request.
    std::string InspectLine()
    {
        // Searches newest first, so the line returned is the one from the most recent INS; a3
        // holds a pointer to the line's text.
        for (auto r = ui_.Requests().rbegin(); r != ui_.Requests().rend(); ++r)
            if (r->code == kInspectRequest)
                return reinterpret_cast<const char*>(r->a3);
        return "<none>";
    }
};

TEST_F(Inspect, InsShowsTheExpressionInThePopup)
{
    ui_.ClearRequests();
    Run("INS numbers");
    EXPECT_EQ(InspectLine(), " (int [3])numbers =  {1,2,3}");
    EXPECT_EQ(InspectTarget.kind, kInspectArray);
    EXPECT_EQ(InspectTarget.count, 3);
    char line[kCaptureBufferSize];
    // Index 2 of numbers {1,2,3} is 3.
    FormatArrayElementLine(line, &InspectTarget, 2);
    EXPECT_STREQ(line, "  [2] = 3 (0x3)");

    Run("INS here");
    EXPECT_EQ(InspectTarget.kind, kInspectStructure);
    EXPECT_EQ(InspectTarget.count, 2);
    // here has two members, and index 1 is y.
    FormatStructFieldLine(line, &InspectTarget, 1);
    EXPECT_STREQ(line, "  (short )y = 2 (0x2)");

    Run("INS string");
    EXPECT_EQ(InspectTarget.kind, kInspectBlock);
    // string is shown as a block of 3 bytes whose elements print as characters; index 1 is 'b'.
    EXPECT_EQ(InspectTarget.byteLength, 3u);
    FormatArrayElementLine(line, &InspectTarget, 1);
    EXPECT_STREQ(line, "  [1] = 'b'   98 (0x62)");

    ui_.ClearRequests();
    // An expression that names no variable is refused and opens no pop-up.
    EXPECT_NE(Run("INS 1+2").find(Message(kMessageBadData)), std::string::npos) << "no variable";
    EXPECT_EQ(ui_.CountRequests(kInspectRequest), 0);
}

// The inspect window's title names where the variable lies.
TEST_F(Inspect, TitleLocationNamesTheVariablesPlace)
{
    char location[64];
    Run("INS numbers");
    FormatVarLocation(location, sizeof location);
    char expected[64];
    // A global's location is its fixed address.
    std::snprintf(expected, sizeof expected, "(@%08X)", Address("numbers"));
    EXPECT_STREQ(location, expected);
    Run("INS here");
    FormatVarLocation(location, sizeof location);
    EXPECT_EQ(std::string(location).rfind("(@", 0), 0u) << location;
    // A local in the frame gets a location of the same form but a different address.
    EXPECT_STRNE(location, expected) << "a local in the frame";
}

TEST_F(Inspect, WhatAWindowMayChange)
{
    // Item -1 is the inspected value itself, then members or elements.
    const struct {
        const char* inspected;
        int32_t item;
        // The expected result is 1 for the whole structure, the whole array and a member index
        // past the last, and 0 for the other items.
        int fixed;
    } items[] = {
        {"here", 0, 0},       // a member of a basic type
        {"here", -1, 1},      // the structure
        {"here", 2, 1},       // past the last member
        {"numbers", 1, 0},    // an element
        {"numbers", -1, 1},   // the array
        {"string", -1, 0},    // a pointer
        {"twice", -1, 0},     // a double variable
    };
    for (const auto& c : items) {
        Run(std::string("INS ") + c.inspected);
        EXPECT_EQ(IsIntegerInspectItem(&InspectTarget, c.item), c.fixed) << c.inspected << " item " << c.item;
    }
    Run("INS here");
    // Item 0 is x; the new value is written to the target and read back through the evaluator.
    EXPECT_EQ(AssignInspectItem(&InspectTarget, 0, "5"), 1);
    EXPECT_EQ(Print("? here.x"), "(short ) 5 (0x5)");
    EXPECT_EQ(AssignInspectItem(&InspectTarget, -1, "5"), 0) << "a structure takes no number";
    int32_t range[2] = {};
    EXPECT_EQ(ParseIndexRange("1", range), 1);
    EXPECT_EQ(range[0], 1);
    EXPECT_EQ(range[1], 1);
    EXPECT_EQ(ParseIndexRange("n, n+2", range), 1);
    EXPECT_EQ(range[0], 1);
    EXPECT_EQ(range[1], 4);
    // A range whose end is below its start is refused with 0, and so is a bound given as a
    // structure.
    EXPECT_EQ(ParseIndexRange("3,1", range), 0) << "an end below the first";
    EXPECT_EQ(ParseIndexRange("here", range), 0);
}

TEST_F(Inspect, ChildExpressions)
{
    char out[kExpressionTextSize];
    // A member name of 255 bytes under a 63-character parent is the longest case checked; the
    // whole child must still fit in the buffer.
    const std::string name(255, 'm');
    MemberInfo member{};
    member.name = reinterpret_cast<const uint8_t*>(name.data());
    member.nameLength = 255;
    const std::string parent = "*" + std::string(63, 'p');
    // A parent of the form *x is written as x->member instead of (*x).member.
    FormatMemberLine(out, sizeof out, parent.c_str(), member);
    EXPECT_EQ(std::string(out), std::string(63, 'p') + "->" + name) << "the longest child fits whole";
    // With more than one star, only the outer dereference becomes ->, and the rest is put in
    // parentheses.
    FormatMemberLine(out, sizeof out, "**pp", member);
    EXPECT_EQ(std::string(out), "(*pp)->" + name);
    // Only nameLength bytes of the name are used, so here just "m".
    member.nameLength = 1;
    FormatMemberLine(out, sizeof out, "first.at", member);
    EXPECT_STREQ(out, "first.at.m");
    // A parent that is not a plain member path is put in parentheses before the member is added.
    FormatMemberLine(out, sizeof out, "a+1", member);
    EXPECT_STREQ(out, "(a+1).m");
    FormatNamedWatchLine(out, sizeof out, "numbers", 2);
    EXPECT_STREQ(out, "numbers[2]");
    // An index of -1 dereferences the parent, while 0 and above subscript it, and a starred parent
    // is put in parentheses before the subscript.
    FormatNamedWatchLine(out, sizeof out, "first.next", -1);
    EXPECT_STREQ(out, "*first.next");
    FormatNamedWatchLine(out, sizeof out, "*p", 0);
    EXPECT_STREQ(out, "(*p)[0]");
}

}   // namespace
