// The code cursor along the source text: by character, by word, to the
// line's ends, the horizontal scrolling that keeps it visible, and the
// cursor field of a disassembly row.
#include <cctype>

#include "engine/codepane_internal.h"
#include "engine/keyinput.h"
#include "program/source_files.h"

namespace {

constexpr uint16_t kOffsetStep = 5;
constexpr uint16_t kDisasmFields[] = {0, 9, 21};

uint32_t CursorLine() { return CodePane.rowValue[CodePane.cursorRow]; }

uint32_t LineLength(uint32_t line)
{
    uint32_t length = 0;
    return PaneLineText(line, &length) ? length : 0;
}

// The character at a text column of the cursor's line, 0 past its end.
char CharAt(uint16_t textColumn)
{
    uint32_t length = 0;
    const char* text = PaneLineText(CursorLine(), &length);
    uint32_t at = textColumn - kTextStartColumn;
    return text && textColumn >= kTextStartColumn && at < length ? text[at] : 0;
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A word starts at the cursor: an identifier character after none, or an
// opening bracket (not while a keystroke script plays).
bool WordStartsAtCursor()
{
    const uint16_t column = CodePane.textColumn;
    const char c = CharAt(column);
    if ((c == '(' || c == '[') && !PlaybackRuns())
        return true;
    return IsIdentifierChar(c) && (column == kTextStartColumn || !IsIdentifierChar(CharAt(column - 1)));
}

// Walks one character at a time, forward or back, until a word starts.
void WalkToWord(bool forward)
{
    for (int steps = 0; steps < 4096; ++steps) {
        bool moved = forward ? CursorRightOne(LineLength(CursorLine())) : CursorLeftOne();
        if (!moved || WordStartsAtCursor())
            return;
    }
}

}   // namespace

int CursorLeftOne()
{
    if (CodePane.textColumn > kTextStartColumn) {
        --CodePane.textColumn;
        return 1;
    }
    if (CodePane.cursorRow == PaneTopRow() && CodePane.rowValue[PaneTopRow()] <= 1)
        return 0;
    CodePaneLineUp();
    uint32_t length = LineLength(CursorLine());
    CodePane.textColumn = static_cast<uint16_t>(length ? length + kTextStartColumn - 1 : kTextStartColumn);
    return 1;
}

int CursorRightOne(uint32_t lineLength)
{
    if (CodePane.textColumn + 1u < lineLength + kTextStartColumn) {
        ++CodePane.textColumn;
        return 1;
    }
    const uint32_t line = CursorLine();
    CodePaneLineDown();
    if (CursorLine() == line)
        return 0;   // the file's end
    CodePane.textColumn = kTextStartColumn;
    return 1;
}

uint32_t CodeCursorLineLength() { return LineLength(CursorLine()); }

void CursorWordLeft()
{
    WalkToWord(false);
    AdjustSourceCursor();
}

void CursorWordRight()
{
    WalkToWord(true);
    AdjustSourceCursor();
}

void CursorLineStart()
{
    CodePane.textColumn = kTextStartColumn;
    AdjustSourceCursor();
}

void CursorLineEnd()
{
    uint32_t length = LineLength(CursorLine());
    CodePane.textColumn = static_cast<uint16_t>(length ? length + kTextStartColumn - 1 : kTextStartColumn);
    AdjustSourceCursor();
}

void AdjustSourceCursor()
{
    if (!PaneShowsSource() || !CodeCursorModeFlag)
        return;
    uint32_t length = LineLength(CursorLine());
    uint16_t last = static_cast<uint16_t>(length ? length + kTextStartColumn - 1 : kTextStartColumn);
    if (CodePane.textColumn > last)
        CodePane.textColumn = last;
    if (CodePane.textColumn < kTextStartColumn)
        CodePane.textColumn = kTextStartColumn;
    // Visible text columns: screen columns 5 .. width - 1.
    const uint16_t width = CodeWindowColumns;
    const uint16_t before = CodePaneHorizontalOffset;
    if (width > kTextStartColumn + kOffsetStep) {
        uint16_t& offset = CodePaneHorizontalOffset;
        while (CodePane.textColumn < offset + kTextStartColumn)
            offset -= kOffsetStep;
        while (CodePane.textColumn > offset + width - 1)
            offset += kOffsetStep;
    }
    CodePane.cursorColumn = static_cast<uint16_t>(CodePane.textColumn - CodePaneHorizontalOffset);
    if (CodePaneHorizontalOffset != before)
        InCodeRegion([] { RedrawSourceRows(); });
}

void CycleDisasmCursorField()
{
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(kDisasmFields); ++i)
        if (kDisasmFields[i] == CodePane.cursorField)
            next = (i + 1) % std::size(kDisasmFields);
    CodePane.cursorField = kDisasmFields[next];
    CodePane.cursorColumn = CodePane.cursorField;
}
