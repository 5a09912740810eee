// Find in the code pane: the interface searches the lines the engine gives
// it (here a search like the window's), the hit becomes the cursor row and
// is marked; a find through disassembly runs to the end of the map range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/code_events.h"
#include "engine/handover.h"
#include "engine/unassemble.h"
#include "load/exec_fixture.h"
#include "target/memory_layer.h"

namespace {

constexpr uint16_t kKeyF4 = 0x65;   // find; with Ctrl find next
constexpr CellAttribute kMarkFound = 0x20;

class CodeFindTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        std::memcpy(savedMap_, MemoryMap, sizeof savedMap_);
        savedWords_ = MemoryMapWords;
        ui_.onRequest = [this](const RecordedRequest& r) {
            if (r.code == RequestFind)
                Search(r);
        };
    }
    void TearDown() override
    {
        ui_.onRequest = nullptr;
        std::memcpy(MemoryMap, savedMap_, sizeof savedMap_);
        MemoryMapWords = savedWords_;
        ExecSession::TearDown();
    }
    // From the start line in the request's direction, as the window's search
    // does; a find next leaves out the last hit and what lies before it.
    void Search(const RecordedRequest& r)
    {
        fetched_ = 0;
        const bool upward = (r.a2 & 2) != 0, continuing = r.a5 == r.a3 + 1;
        char line[kFetchLineSize];
        for (uint32_t number = static_cast<uint32_t>(r.a3);; upward ? --number : ++number) {
            if (FetchEngineLineText(number, line) == 0xFFFF) {
                endLine_ = number;
                break;
            }
            ++fetched_;
            const bool first = number == r.a3 && continuing;
            const uint32_t from = first && !upward ? static_cast<uint32_t>(r.a4) + 1 : 0;
            const char* at = std::strlen(line) > from ? std::strstr(line + from, text_.c_str()) : nullptr;
            if (at && first && upward && static_cast<uintptr_t>(at - line) >= r.a4)
                at = nullptr;
            if (at) {
                UiRequestArgs.result[0] = 1;
                UiRequestArgs.result[1] = number;
                UiRequestArgs.result[2] = static_cast<uintptr_t>(at - line);
                UiRequestArgs.result[3] = static_cast<uintptr_t>(at - line) + text_.size();
                if (answerDirection_ >= 0)
                    UiRequestArgs.a2 = static_cast<uintptr_t>(answerDirection_);
                return;
            }
        }
        UiRequestArgs.result[0] = 0;
    }
    // A Ctrl letter as the keyboard gives it: the control character.
    void CtrlLetter(char letter)
    {
        EngineInputMailbox.KeyModifierBits = ModCtrl;
        ui_.TypeChar(letter - '@');
        EngineInputMailbox.KeyModifierBits = 0;
    }
    std::string text_;
    uint32_t fetched_ = 0;
    uint32_t endLine_ = 0;       // the line that ended the last search
    int answerDirection_ = -1;   // the direction the window's dialog answers
    MapRange savedMap_[kMemoryMapRanges];
    uint32_t savedWords_ = 0;
};

// The command area's find (the prefix key and F, or F4): upward from the
// view's last line at first, then from the last hit; a find next (Ctrl+F4)
// from the last hit on in the direction the window answered; a miss that
// runs to the scroll-back's end and leaves the view alone.
TEST_F(CodeFindTest, CommandAreaFindInBothDirections)
{
    for (int i = 0; i < 40; ++i)
        Run("H " + std::to_string(1000 + i));
    const uint32_t total = ScrollBackRing.totalLines;
    enum Keys { kPrefixFind, kF4, kCtrlF4 };
    struct Case {
        std::string text;
        Keys keys;
        int answer;    // the direction the window answers, -1 as asked
        bool upward;   // the direction of the search
        bool hit;
    } cases[] = {
        {"H 1007", kPrefixFind, -1, true, true}, {"H 1005", kF4, -1, true, true},
        {"H 1003", kCtrlF4, 0, true, true},      // still upward; answered downward
        {"H 1004", kCtrlF4, -1, false, true},    // downward from the last hit
        {"H 1002", kCtrlF4, -1, false, false},   // above: a miss to the end
        {"no such text", kF4, -1, true, false},
    };
    uint32_t lastHit = total - 1;   // the view's last line, then the last hit
    for (const Case& c : cases) {
        text_ = c.text;
        answerDirection_ = c.answer;
        ui_.ClearRequests();
        const uint32_t view = ScrollBackRing.viewLine;
        const bool follows = ScrollBackRing.followsEnd;
        if (c.keys == kPrefixFind) {
            CtrlLetter('Q');   // the prefix key, then find
            CtrlLetter('F');
        } else {
            ui_.SendKeyCode(kKeyF4, c.keys == kCtrlF4 ? ModCtrl : 0);
        }
        ASSERT_EQ(ui_.CountRequests(RequestFind), 1) << c.text;
        const RecordedRequest& r = ui_.Requests().front();
        EXPECT_EQ(r.a1, 1u) << c.text;
        EXPECT_EQ(r.a2 & 1, c.keys == kCtrlF4 ? 1u : 0u) << c.text << ": find next only with Ctrl";
        EXPECT_EQ((r.a2 & 2) != 0, c.upward) << c.text;
        EXPECT_EQ(r.a3, lastHit) << c.text;
        if (!c.hit) {
            EXPECT_EQ(endLine_, c.upward ? 0xFFFFFFFFu : total) << c.text;
            EXPECT_EQ(ScrollBackRing.viewLine, view) << c.text;
            EXPECT_EQ(ScrollBackRing.followsEnd, follows) << c.text;
            continue;
        }
        lastHit = static_cast<uint32_t>(UiRequestArgs.result[1]);
        const ScreenRegion& area = ScreenRegions[kRegionCommand];
        uint16_t row = area.topRow;
        while (row < area.bottomRow && ui_.ScreenRow(row).find(">" + c.text) == std::string::npos)
            ++row;
        ASSERT_LT(row, area.bottomRow) << c.text << " not in view";
        const auto column = static_cast<uint16_t>(ui_.ScreenRow(row).find(c.text));
        EXPECT_EQ(AttributeAt(column, row), kMarkFound) << c.text;
        EXPECT_EQ(AttributeAt(static_cast<uint16_t>(column + c.text.size() - 1), row), kMarkFound) << c.text;
        EXPECT_NE(AttributeAt(static_cast<uint16_t>(column + c.text.size()), row), kMarkFound) << c.text;
    }
}

TEST_F(CodeFindTest, SourceHitBecomesTheCursorLineAndIsMarked)
{
    Load(Dry());
    Run("G main");
    if (CodeDisplayMode != kDisplaySource)
        SwitchDisplay();
    CodeCursor(true);
    text_ = "Proc5();";
    ui_.SendKeyCode(kKeyF4);
    const uint16_t row = CodePane.cursorRow;
    const std::string shown = ui_.ScreenRow(row);
    ASSERT_EQ(shown.substr(0, 5), "0102|") << shown;
    const std::size_t column = shown.find("Proc5();");
    ASSERT_NE(column, std::string::npos);
    EXPECT_EQ(AttributeAt(static_cast<uint16_t>(column - 1), row), kAttrNormal);
    EXPECT_EQ(AttributeAt(static_cast<uint16_t>(column), row), kMarkFound);
    EXPECT_EQ(AttributeAt(static_cast<uint16_t>(column + 7), row), kMarkFound);
    EXPECT_EQ(AttributeAt(static_cast<uint16_t>(column + 8), row), kAttrNormal);
}

// The rows that carry the code cursor's line-number mark.
std::vector<uint16_t> CursorMarkedRows(uint16_t top, uint16_t end)
{
    std::vector<uint16_t> rows;
    for (uint16_t row = top; row < end; ++row)
        if (GetCellAttribute(0, row) == kMarkCursor)
            rows.push_back(row);
    return rows;
}

// A hit moves the cursor's mark with it, whether the pane is drawn again
// around the hit or the hit is in view: no row keeps the old one.
TEST_F(CodeFindTest, SourceHitLeavesOneCursorMark)
{
    Load(Dry());
    Run("G main");
    if (CodeDisplayMode != kDisplaySource)
        SwitchDisplay();
    CursorOnText(1, "*/");   // a row far from the hits
    for (const char* text : {"Proc5();", "Proc4();"}) {
        text_ = text;
        ui_.SendKeyCode(kKeyF4);
        ASSERT_NE(ui_.ScreenRow(CodePane.cursorRow).find(text), std::string::npos) << text;
        EXPECT_EQ(CursorMarkedRows(PaneTop(), PaneEnd()), std::vector<uint16_t>{CodePane.cursorRow}) << text;
    }
}

TEST_F(CodeFindTest, DisassemblyFindRunsToTheMapRangesEndAcrossA64KBoundary)
{
    struct Case {
        uint32_t first, mapEnd;
    } cases[] = {
        {0x8000FF00, 0x8001FFFF},   // crosses 0x80010000
        {0x80010000, 0x8001FFFF},
        {0x8001FE00, 0x8001FFFF},
    };
    Load(TestProgram("breaks"));
    ToDisassembly();
    for (const Case& c : cases) {
        MemoryMapWords = 0;
        AddMemoryMapRange(0x80000000, c.mapEnd);
        CodePaneAddress = c.first;
        DrawDisasm(kRowInstruction);
        CodeCursor(true);
        text_ = "no such text";
        ui_.SendKeyCode(kKeyF4);
        const uint32_t paneRows = PaneEnd() - CodePane.cursorRow;
        const uint32_t after = (c.mapEnd + 1 - CodePane.rowValue[PaneEnd()]) / 4;
        EXPECT_EQ(fetched_, paneRows + after) << std::hex << c.first;
        CodeCursor(false);
    }
}

TEST_F(CodeFindTest, DisassemblyHitBelowThePaneScrollsItIntoView)
{
    Load(TestProgram("breaks"));
    ToDisassembly();
    CodePaneAddress = Symbol("main");
    DrawDisasm(kRowInstruction);
    CodeCursor(true);
    text_ = "JR";
    ui_.SendKeyCode(kKeyF4);
    const uint16_t row = CodePane.cursorRow;
    const std::string shown = ui_.ScreenRow(row);
    const std::size_t column = shown.find("JR");
    ASSERT_NE(column, std::string::npos) << shown;
    EXPECT_EQ(AttributeAt(static_cast<uint16_t>(column), row), kMarkFound);
}

}   // namespace

namespace {

TEST_F(CodeFindTest, DisasmCursorFieldGivesTheWordOfItsColumn)
{
    Load(TestProgram("breaks"));
    ToDisassembly();
    const uint32_t main = Symbol("main");
    CodePaneAddress = main;
    DrawDisasm(kRowInstruction);
    uint16_t row = PaneTop();
    while (row < PaneEnd() && (CodePane.rowKind[row] != kRowInstruction || CodePane.rowValue[row] != main))
        ++row;
    ASSERT_LT(row, PaneEnd());
    CodePane.cursorRow = row;
    char text[kUnassembleLineSize];
    FormatDisasmLine(main, text);   // "80000038 27BDFFE8    ADDIU\tr29,r29,-18"
    struct Case {
        uint16_t column;
        std::string field;
    } cases[] = {
        {0, Hex(main)},
        {9, std::string(text + 9, 8)},
        {21, "ADDIU r29,r29,-18"},
    };
    for (const Case& c : cases) {
        CodePane.cursorField = c.column;
        char out[kUnassembleLineSize];
        ASSERT_EQ(GetDisasmCursorField(out), 1);
        EXPECT_EQ(std::string(out), c.field);
    }
    CodePane.cursorRow = static_cast<uint16_t>(row - 1);   // the label row
    char out[kUnassembleLineSize];
    EXPECT_EQ(GetDisasmCursorField(out), 0);
}

}   // namespace
