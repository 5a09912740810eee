// Find in the command area or the code pane: the request that lets the
// interface search, the lines it reads meanwhile, and the hit shown.
#include <algorithm>
#include <cstring>

#include "engine/code_events.h"
#include "engine/codepane_internal.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/source_files.h"
#include "target/emu_breakpoints.h"

namespace {

constexpr uint16_t kFindNext = 1, kFindUpward = 2, kFindFromEngine = 0x8000;
constexpr uintptr_t kAreaCommand = 1, kAreaSource = 2, kAreaDisasm = 4;
constexpr CellAttribute kMarkFound = 0x20;
enum PaneType { kTypeCommand, kTypeCode };

// Kept between finds so that a find next continues after the last hit.
struct FindStateRecord {
    uint32_t commandView;   // the view line the last hit left
    uint32_t commandHit;
    bool commandHitValid;
    uint32_t disasmFirst;   // first row's address and kind after the last hit
    uint8_t disasmFirstKind;
    uint16_t disasmHitRow;
    bool disasmHitValid;
    uint16_t lastColumn[2];
    uint16_t lastDirection[2];
} FindState;

// What FetchEngineLineText reads, set by each find request. Disassembly
// lines are screen rows: the pane's rows from the copies of its row table,
// then the rows after it drawn in turn up to the end of the map range.
struct LineSourceRecord {
    uintptr_t area;
    uint32_t rowValue[kScreenCellRows + 1];
    uint8_t rowKind[kScreenCellRows + 1];
    uint16_t rowCount;
    uint32_t nextLine;
    uint64_t nextAddress;   // 64 bits: the end of the address space is an end too
    uint8_t kindBefore;
    uint64_t mapEnd;     // inclusive
    uint32_t lastLine;   // the row drawn last, asked again by a find next
    uint32_t lastAddress;
    uint8_t lastKindBefore;
} LineSource;

uint32_t CommandViewLine() { return ScrollBackRing.followsEnd ? ScrollBackRing.totalLines : ScrollBackRing.viewLine; }

void CopyLine(const char* text, std::size_t length, char* out)
{
    length = std::min(length, kFetchLineSize - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

uint16_t CommandLineText(uint32_t line, char* out)
{
    if (line >= ScrollBackRing.totalLines)
        return 0xFFFF;
    char text[kScrollBackTextSize];
    DrawScrollBackLine(text, ScrollBackSeek(static_cast<int>(line), ScrollBackRing.start));
    CopyLine(text, std::strlen(text), out);
    CopyLine(text, std::min(std::strlen(text), sizeof CommandBuffer - 1), CommandBuffer);
    return 0;
}

uint16_t SourceLineText(uint32_t line, char* out)
{
    uint32_t length = 0;
    const char* text = line ? PaneLineText(line, &length) : nullptr;
    if (!text)
        return 0xFFFF;
    CopyLine(text, length, out);
    return 0;
}

// The row of the address after a row of kind `before`, as text; its kind.
uint8_t DisasmRowText(uint32_t address, uint8_t before, char* out, uint32_t* next)
{
    const uint32_t saved = CodePaneAddress;
    char text[kCaptureBufferSize];
    text[0] = '\0';
    uint8_t kind = kRowInstruction;
    BeginConsoleCapture(text);
    GuardedRegion([&] { kind = PrintDisasmRow(address, before); });
    EndConsoleCapture();
    *next = CodePaneAddress;
    CodePaneAddress = saved;
    CopyLine(text, std::strlen(text), out);
    return kind;
}

uint16_t DisasmLineText(uint32_t line, char* out)
{
    LineSourceRecord& s = LineSource;
    uint32_t next;
    if (line > 0 && line < s.rowCount) {
        DisasmRowText(s.rowValue[line], s.rowKind[line - 1], out, &next);
        return 0;
    }
    if (line + 1 == s.nextLine && s.lastLine == line) {
        DisasmRowText(s.lastAddress, s.lastKindBefore, out, &next);
        return 0;
    }
    if (line != s.nextLine || s.nextAddress > s.mapEnd)
        return 0xFFFF;
    const uint32_t address = static_cast<uint32_t>(s.nextAddress);
    s.lastLine = line;
    s.lastAddress = address;
    s.lastKindBefore = s.kindBefore;
    s.kindBefore = DisasmRowText(address, s.kindBefore, out, &next);
    // An instruction row moves on; next below address is the wrap at the
    // end of the address space.
    s.nextAddress = s.kindBefore == kRowInstruction && next < address ? s.mapEnd + 1 : next;
    ++s.nextLine;
    return 0;
}

void CopyPaneRows()
{
    LineSourceRecord& s = LineSource;
    const uint16_t end = PaneEndRow();
    std::memcpy(s.rowValue, CodePane.rowValue, sizeof s.rowValue);
    std::memcpy(s.rowKind, CodePane.rowKind, sizeof s.rowKind);
    s.rowCount = end;
    s.nextLine = end;
    s.nextAddress = CodePane.rowValue[end];
    s.kindBefore = CodePane.rowKind[end - 1];
    s.lastLine = 0;
    uint32_t start, mapEnd;
    s.mapEnd = MapRangeOf(CodePane.rowValue[PaneTopRow()], &start, &mapEnd) ? mapEnd : 0;
}

// The display column of a text position: TABs to multiples of 8, colour
// escapes take no column.
uint32_t DisplayColumn(const char* text, uint32_t position)
{
    uint32_t column = 0;
    for (uint32_t i = 0; i < position && text[i]; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == kColourSelect) {
            ++i;
        } else if (c == kColourRestore) {
        } else {
            column = c == '\t' ? (column | 7) + 1 : column + 1;
        }
    }
    return column;
}

// The matched characters of a row drawn in the find colour, or ">>>" at the
// right edge when the hit starts beyond the visible width. The row's text
// starts at screen column `base`, scrolled left by `offset` columns.
void MarkHit(uint16_t row, uint32_t base, uint32_t offset, const char* text, uint32_t hit, uint32_t end, uint16_t width)
{
    const uint32_t from = DisplayColumn(text, hit), to = DisplayColumn(text, end);
    if (from < offset)
        return;
    const uint32_t left = from - offset + base, right = to - offset + base;
    if (left >= width) {
        if (width < 3)
            return;
        SetCursorCell(static_cast<uint16_t>(width - 3), row);
        uint8_t attribute = TextScreen.attribute;
        TextScreen.attribute = kMarkFound;
        ScreenPutString(">>>");
        TextScreen.attribute = attribute;
        return;
    }
    for (uint32_t c = left; c < right && c < width; ++c)
        SetCellAttribute(static_cast<uint16_t>(c), row, kMarkFound);
}

void ShowCommandHit(uint32_t hit, uint32_t column, uint32_t end)
{
    const ScreenRegion& area = ScreenRegions[kRegionCommand];
    const uint32_t rows = area.bottomRow - area.topRow, total = ScrollBackRing.totalLines;
    const uint32_t view = std::min(hit + rows / 2, total);
    ScrollBackToPosition(total ? (view * 1000 + total - 1) / total : 0);
    FindState.commandView = CommandViewLine();
    FindState.commandHit = hit;
    FindState.commandHitValid = true;
    // The view's bottom row shows line viewLine - 1.
    const uint32_t bottom = CommandViewLine();
    const uint32_t lastRow = ScrollBackRing.followsEnd ? area.bottomRow - 2u : area.bottomRow - 1u;
    if (hit >= bottom || bottom - 1 - hit > lastRow - area.topRow)
        return;
    char text[kFetchLineSize];
    CommandLineText(hit, text);
    MarkHit(static_cast<uint16_t>(lastRow - (bottom - 1 - hit)), 0, 0, text, column, end, CommandWindowColumns);
}

void ShowSourceHit(uint32_t hit, uint32_t column, uint32_t end)
{
    const uint32_t half = PaneRowCount() / 2;
    const uint32_t first = hit > half ? hit - half : 1;
    InCodeRegion([&] {
        ShowSourceFileInPane(CodePaneFileName, first);
        UnmarkCodeCursorRow();   // the redraw marked the row the cursor leaves
        CodePane.cursorRow = static_cast<uint16_t>(PaneTopRow() + (hit - CodePane.rowValue[PaneTopRow()]));
        CodePane.textColumn = static_cast<uint16_t>(column + kTextStartColumn);
        AdjustSourceCursor();
        RemarkCodeCursorRow();
        char text[kFetchLineSize];
        if (SourceLineText(hit, text) == 0)
            MarkHit(CodePane.cursorRow, kTextStartColumn, CodePaneHorizontalOffset, text, column, end,
                    CodeWindowColumns);
    });
}

void ShowDisasmHit(uint32_t hit, uint32_t column, uint32_t end)
{
    InCodeRegion([&] {
        UnmarkCodeCursorRow();
        if (hit >= PaneEndRow()) {
            // Restart the display a half pane above the hit row.
            CodePaneAddress = LineSource.lastAddress;
            DrawDisasm(LineSource.lastKindBefore);
            const int kindBefore = BackUpRows(PaneRowCount() / 2);
            if (kindBefore >= 0)
                DrawDisasm(kindBefore);
            hit = PaneTopRow();
            for (uint16_t row = PaneTopRow(); row < PaneEndRow(); ++row)
                if (CodePane.rowValue[row] == LineSource.lastAddress &&
                    CodePane.rowKind[row - 1] == LineSource.lastKindBefore) {
                    hit = row;
                    break;
                }
        }
        CodePane.cursorRow = static_cast<uint16_t>(hit);
        RemarkCodeCursorRow();
        char text[kFetchLineSize];
        uint32_t next;
        DisasmRowText(CodePane.rowValue[hit], CodePane.rowKind[hit - 1], text, &next);
        MarkHit(CodePane.cursorRow, 0, 0, text, column, end, CodeWindowColumns);
    });
    FindState.disasmFirst = CodePane.rowValue[PaneTopRow()];
    FindState.disasmFirstKind = CodePane.rowKind[PaneTopRow()];
    FindState.disasmHitRow = CodePane.cursorRow;
    FindState.disasmHitValid = true;
}

struct FindStart {
    uint32_t line, column, after;
};

FindStart CommandStart()
{
    const bool still = FindState.commandHitValid && CommandViewLine() == FindState.commandView;
    const uint32_t view = CommandViewLine();
    return {still ? FindState.commandHit : (view ? view - 1 : 0), FindState.lastColumn[kTypeCommand],
            still ? FindState.commandHit + 1 : 0};
}

FindStart SourceStart()
{
    const uint32_t line = CodePane.rowValue[CodePane.cursorRow];
    return {line, static_cast<uint32_t>(CodePane.textColumn - kTextStartColumn), line + 1};
}

FindStart DisasmStart()
{
    const bool still = FindState.disasmHitValid && CodePane.cursorRow == FindState.disasmHitRow &&
        CodePane.rowValue[PaneTopRow()] == FindState.disasmFirst &&
        CodePane.rowKind[PaneTopRow()] == FindState.disasmFirstKind;
    return {CodePane.cursorRow, FindState.lastColumn[kTypeCode], still ? CodePane.cursorRow + 1u : 0u};
}

}   // namespace

void FindInPane(bool next)
{
    const bool code = CodeCursorModeFlag != 0;
    const bool source = code && CodePane.paneMode == kPaneSource;
    if (code && !source && RefuseWhileRunning())
        return;
    const PaneType type = code ? kTypeCode : kTypeCommand;
    const uintptr_t area = !code ? kAreaCommand : source ? kAreaSource : kAreaDisasm;
    // A find next goes on the way the last find went; a new find in the
    // command area looks upward, at what was printed before.
    uintptr_t direction = next ? kFindNext | FindState.lastDirection[type] : 0;
    if (area == kAreaCommand && !next)
        direction |= kFindUpward;
    if (area == kAreaDisasm)
        direction |= kFindFromEngine;
    const FindStart start = area == kAreaCommand ? CommandStart() : source ? SourceStart() : DisasmStart();
    if (!start.after)
        FindState.lastColumn[type] = 0;
    LineSource.area = area;
    if (area == kAreaDisasm)
        CopyPaneRows();
    UiRequestArgs = {};
    UiRequestArgs.a1 = area;
    UiRequestArgs.a2 = direction;
    UiRequestArgs.a3 = start.line;
    UiRequestArgs.a4 = start.after ? FindState.lastColumn[type] : start.column;
    if (area == kAreaSource)
        UiRequestArgs.a4 = start.column;
    UiRequestArgs.a5 = start.after;
    UiRequestCode = RequestFind;
    YieldToGui();
    if (!UiRequestArgs.result[0])
        return;
    const uint32_t hit = static_cast<uint32_t>(UiRequestArgs.result[1]);
    const uint32_t column = static_cast<uint32_t>(UiRequestArgs.result[2]);
    const uint32_t end = static_cast<uint32_t>(UiRequestArgs.result[3]);
    FindState.lastDirection[type] = static_cast<uint16_t>(UiRequestArgs.a2 & kFindUpward);
    FindState.lastColumn[type] = static_cast<uint16_t>(column);
    if (area == kAreaCommand)
        ShowCommandHit(hit, column, end);
    else if (source)
        ShowSourceHit(hit, column, end);
    else
        ShowDisasmHit(hit, column, end);
}

uint16_t FetchEngineLineText(uint32_t line, char* out)
{
    out[0] = '\0';
    switch (LineSource.area) {
    case kAreaCommand:
        return CommandLineText(line, out);
    case kAreaSource:
        return SourceLineText(line, out);
    case kAreaDisasm:
        return DisasmLineText(line, out);
    default:
        return 0xFFFF;
    }
}
