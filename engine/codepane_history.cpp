// The code pane's history of the places shown (32 steps, newest first) and
// the view record that each code window keeps of the shared pane.
#include <cstring>

#include "engine/codepane_internal.h"
#include "engine/strfuncs.h"
#include "program/modules.h"
#include "program/source_files.h"

// The 32 places, newest at entries[0]; `index` is the entry currently shown.
PositionHistoryState CodePositionHistory;

void InitPositionHistory() { ClearPositionHistory(); }

void ClearPositionHistory()
{
    // Only entry 0 is marked empty. Each push moves that mark one slot down, so it ends every
    // older walk until 32 pushes drop it.
    CodePositionHistory.entries[0].module = kHistoryEmpty;
    CodePositionHistory.index = 0;
}

void PushPositionHistory()
{
    PositionHistoryEntry* entries = CodePositionHistory.entries;
    // Entries shift down one slot and the oldest (entry 31) is dropped. The ranges overlap, hence
    // memmove.
    std::memmove(entries + 1, entries, (kPositionHistorySize - 1) * sizeof *entries);
    // The kind of the row above the top is kept so DrawDisasm redraws the same label and source
    // rows. The PC mark row is kept for the highlight when stepping back.
    entries[0] = {PaneShowsSource() ? CodePane.moduleIndex : kHistoryDisasm, CodePane.rowValue[PaneTopRow()],
                  CodePane.rowKind[PaneTopRow() - 1], CodePane.markerRow};
    // A new place restarts stepping from the newest entry.
    CodePositionHistory.index = 0;
}

int StepPositionHistory(int direction)
{
    // Direction 0 goes older: index 0 becomes 1. Going newer from 0 gives -1 and returns 0 with
    // nothing changed.
    int index = CodePositionHistory.index + (direction == 0 ? 1 : -1);
    if (index < 0 || index >= kPositionHistorySize)
        return 0;
    const PositionHistoryEntry entry = CodePositionHistory.entries[index];
    if (CodePositionHistory.entries[0].module == kHistoryEmpty || entry.module == kHistoryEmpty)
        return 0;
    CodePositionHistory.index = static_cast<uint16_t>(index);
    InCodeRegion([&] {
        ClearHistoryHighlight();
        ClearCurrentLineMarker();
        if (entry.module == kHistoryDisasm) {
            CodePaneAddress = entry.value;
            SetPaneMode(kPaneDisasm);
            DrawDisasm(entry.kindBefore);
        } else if (entry.module < ModuleCount()) {
            char name[kModuleNameSize];
            GetNameText(GetModuleRecord(entry.module)->name, name);
            SetPaneMode(kPaneSource);
            ShowSourceFile(name, entry.value, 0);
        }
        // Entry 0 is the newest place and gets no highlight. An older place highlights its saved
        // PC row when that row lies inside the pane.
        if (index != 0 && entry.markerRow >= PaneTopRow() && entry.markerRow < PaneEndRow())
            MarkHistoryRow(entry.markerRow);
    });
    return 1;
}

// Saving copies the pane's view into the record, and the file name only while source is shown.
// Restoring writes every field back, file name included, and draws nothing.
void SaveRestoreCodeView(CodeViewRecord* record, int restore)
{
    if (!restore) {
        record->firstValue = CodePane.rowValue[PaneTopRow()];
        record->cursorColumn = CodePane.cursorColumn;
        record->cursorRow = CodePane.cursorRow;
        record->textColumn = CodePane.textColumn;
        record->horizontalOffset = CodePaneHorizontalOffset;
        record->paneMode = CodePane.paneMode;
        if (PaneShowsSource())
            StrCopyLen(record->fileName, CodePaneFileName);
        record->displayMode = CodeDisplayMode;
        record->valid = 1;
        record->moduleIndex = CodePane.moduleIndex;
        record->lineCount = CodePane.lineCount;
        return;
    }
    // The whole first value: in disassembly it is an address.
    CodePane.rowValue[PaneTopRow()] = record->firstValue;
    CodePane.cursorColumn = static_cast<uint16_t>(record->cursorColumn);
    CodePane.cursorRow = static_cast<uint16_t>(record->cursorRow);
    CodePane.textColumn = static_cast<uint16_t>(record->textColumn);
    CodePaneHorizontalOffset = static_cast<uint16_t>(record->horizontalOffset);
    CodePane.paneMode = static_cast<uint16_t>(record->paneMode);
    // The source flag is derived from the restored mode rather than stored in the record.
    CodePaneSourceFlag = CodePane.paneMode == kPaneSource;
    StrCopyLen(CodePaneFileName, record->fileName);
    CodeDisplayMode = static_cast<uint16_t>(record->displayMode);
    CodePane.moduleIndex = static_cast<uint16_t>(record->moduleIndex);
    CodePane.lineCount = record->lineCount;
}
