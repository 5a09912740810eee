// The disassembly display of the code pane: an instruction row per word,
// preceded by a label row where a global symbol starts and a source row
// where a source line starts.
#include <cstring>

#include "engine/breakpoints.h"
#include "engine/codepane_internal.h"
#include "engine/console.h"
#include "engine/task.h"
#include "engine/unassemble.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "target/registers.h"

namespace {

// The file of the source line that starts at the address, or null.
const char* LineStartingAt(uint32_t address, uint32_t* line) { return FindLineByAddress(address, line); }

// Rows of one address in display order, as BackUpRows walks them.
struct VirtualRow {
    uint32_t address;
    uint8_t kind;
};
constexpr int kMaxVirtualRows = 3 * kScreenCellRows + 2;

void AddRowsOf(uint32_t address, bool label, bool source, VirtualRow* rows, int* count)
{
    uint32_t line;
    if (label && HasSymbolLabel(address))
        rows[(*count)++] = {address, kRowLabel};
    if (source && LineStartingAt(address, &line))
        rows[(*count)++] = {address, kRowSourceLine};
}

// The kind to give the row before a row of this kind, so that it is drawn
// as that kind.
int KindBefore(uint8_t kind)
{
    switch (kind) {
    case kRowLabel:
        return kRowInstruction;
    case kRowSourceLine:
        return kRowLabel;
    default:
        return kRowSourceLine;
    }
}

void DrawDisasmRows(int kindBefore)
{
    ForgetRowMarks();
    std::memset(CodePane.rowKind, kRowInstruction, sizeof CodePane.rowKind);
    CodePane.rowKind[PaneTopRow() - 1] = static_cast<uint8_t>(kindBefore);
    CodePane.rowValue[PaneTopRow()] = CodePaneAddress;
    for (uint16_t row = PaneTopRow(); row < PaneEndRow(); ++row)
        DrawDisasmRow(row);
    if (!CodeCursorModeFlag)
        CodePane.cursorRow = PaneTopRow();
    SetDisasmTitle();
    CodePane.drawnContent = kPaneDisasm;
    CodeScrollPos();
}

}   // namespace

uint8_t PrintDisasmRow(uint32_t address, uint8_t before)
{
    CodePaneAddress = address;
    uint32_t line = 0;
    const char* file = nullptr;
    const GlobalSymbol* symbol = before == kRowInstruction ? SymbolExactlyAt(address) : nullptr;
    if (symbol) {
        char name[256];
        GetNameText(symbol->name, name);
        ConPuts(name);
        ConPutChar(':');
        return kRowLabel;
    }
    if (before != kRowSourceLine && (file = LineStartingAt(address, &line)) != nullptr) {
        uint16_t mode = ShowSourceMode;
        ShowSourceMode = 0;   // the head form, not put into the pane's line cache
        ShowSourceLines(file, line);
        ShowSourceMode = mode;
        return kRowSourceLine;
    }
    char text[kUnassembleLineSize];
    FormatDisasmLine(address, text);
    ConPuts(text);
    CodePaneAddress = address + 4;
    return kRowInstruction;
}

void DrawDisasmRow(uint16_t row)
{
    const uint32_t address = CodePane.rowValue[row];
    SetCursorCell(0, row);
    const uint8_t kind = PrintDisasmRow(address, CodePane.rowKind[row - 1]);
    ClearRowFrom(TextScreen.cursorColumn, row);
    TextScreen.attribute = kAttrNormal;
    CodePane.rowKind[row] = kind;
    CodePane.rowValue[row + 1] = CodePaneAddress;
    if (kind != kRowInstruction)
        return;
    if (EnabledBreakpointAt(address))
        MarkBreakpointLineNumber(row);
    if (address == RegisterCache.low[kRowPc])
        MarkPcRow(row);
}

void ShowDisasmAtCurrent() { DrawDisasmRows(kRowInstruction); }

void DrawDisasm(int kindBefore)
{
    InCodeRegion([&] {
        if (EngineInTaskFlag)
            DrawDisasmRows(kindBefore);
        else
            GuardedRegion([&] { DrawDisasmRows(kindBefore); });   // an unreadable word ends the drawing
    });
}

int BackUpRows(int n)
{
    const uint32_t first = CodePane.rowValue[PaneTopRow()];
    const uint8_t firstKind = CodePane.rowKind[PaneTopRow()];
    VirtualRow rows[kMaxVirtualRows];
    int count = 0;
    uint32_t span = 4u * static_cast<uint32_t>(n);
    for (uint32_t a = first > span ? first - span : 0; a < first && count + 3 <= kMaxVirtualRows; a += 4) {
        AddRowsOf(a, true, true, rows, &count);
        rows[count++] = {a, kRowInstruction};
    }
    // The first row's own label and source rows, when it starts after them.
    AddRowsOf(first, firstKind != kRowLabel, firstKind == kRowInstruction, rows, &count);
    if (count == 0)
        return -1;
    const VirtualRow& candidate = rows[count >= n ? count - n : 0];
    CodePaneAddress = candidate.address;
    return KindBefore(candidate.kind);
}
