// The source display of the code pane: one line of the file per row, its
// number in front, marked where the PC and enabled breakpoints are.
#include "engine/breakpoints.h"
#include "engine/codepane_internal.h"
#include "engine/strfuncs.h"
#include "program/source_files.h"

namespace {

// The lines shown: for a line that no longer exists the row stays blank.
void PrintSourceRow(uint16_t row)
{
    SetCursorCell(0, row);
    uint16_t mode = ShowSourceMode;
    // Mode 1 prints the line at the cursor cell. The old mode is put back afterwards.
    ShowSourceMode = 1;
    ShowSourceLines(CodePaneFileName, CodePane.rowValue[row]);
    ShowSourceMode = mode;
    // The rest of the row is cleared from where printing stopped, so a shorter or missing line
    // leaves no old text behind.
    ClearRowFrom(TextScreen.cursorColumn, row);
}

}   // namespace

bool SourceLineExists(const char* file, uint32_t line)
{
    uint16_t mode = ShowSourceMode;
    // Mode 3 fetches the line without printing it (PaneLineText reads it from CommandBuffer). A
    // nonzero result means the line exists.
    ShowSourceMode = 3;
    int found = ShowSourceLines(file, line);
    ShowSourceMode = mode;
    return found != 0;
}

bool SourceFileMissing(const char* file)
{
    SourceLineExists(file, 1);
    return SourceReader.missing != 0 && StrEqualNoCase(SourceReader.file, file) == 0;
}

void DrawSourceRow(uint16_t row)
{
    PrintSourceRow(row);
    uint32_t line = CodePane.rowValue[row];
    // Only enabled breakpoints in the pane's module mark the line number.
    if (EnabledBreakpointAtLine(CodePane.moduleIndex, line))
        MarkBreakpointLineNumber(row);
    if (line == CodePane.pcLine)
        MarkPcRow(row);
}

void RedrawSourceRows()
{
    ForgetRowMarks();
    // pcLine is refreshed first so that DrawSourceRow marks the right row.
    CodePane.pcLine = PcLineInPaneFile();
    uint32_t first = CodePane.rowValue[PaneTopRow()];
    for (uint16_t row = PaneTopRow(); row < PaneEndRow(); ++row) {
        // The rows are numbered consecutively from the top row's line, for example 40, 41, 42.
        CodePane.rowValue[row] = first + (row - PaneTopRow());
        DrawSourceRow(row);
    }
    RemarkCodeCursorRow();
}

int ShowSourceFile(const char* file, uint32_t firstLine, int resetColumn)
{
    bool otherFile = StrEqualNoCase(file, CodePaneFileName) != 0;
    // Line 0 asks for the view the file was left with.
    if (firstLine != 0 && !SourceLineExists(file, firstLine))
        return 1;
    if (otherFile) {
        // The old file's view is saved only when the pane drew source, so a disassembly layout is
        // never saved as a file view.
        if (CodePane.drawnContent == kPaneSource) {
            UnmarkCodeCursorRow();
            SaveFileView();
        }
        StrCopyLen(CodePaneFileName, file);
        ResetLineCacheForFile();
        RestoreFileView();
    }
    if (firstLine == 0)
        firstLine = CodePane.rowValue[PaneTopRow()] ? CodePane.rowValue[PaneTopRow()] : 1;
    if (resetColumn) {
        CodePane.textColumn = kTextStartColumn;
        CodePane.cursorColumn = kTextStartColumn;
        CodePaneHorizontalOffset = 0;
    }
    SetCodePaneTitle(CodePaneFileName);
    CodePane.rowValue[PaneTopRow()] = firstLine;
    RedrawSourceRows();
    AdjustSourceCursor();
    // drawnContent marks the pane as holding source, which the next file change checks before
    // saving.
    CodePane.drawnContent = kPaneSource;
    CodeScrollPos();
    return 0;
}

void ShowSourceFileInPane(const char* file, uint32_t firstLine)
{
    InCodeRegion([&] { ShowSourceFile(file, firstLine, 0); });
}

void CodePaneShowFileLine(const char* file, uint32_t line)
{
    char name[kDirectorySize];
    StrCopyLen(name, file ? file : CodePaneFileName);
    SetPaneMode(kPaneSource);
    ShowSourceFileInPane(name, line);
}
