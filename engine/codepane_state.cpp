// The code pane's state, its geometry, its title, the pane mode and the view
// of each source file kept in its module record.
#include <cstring>

#include "engine/codepane_internal.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/inlined_blocks.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "target/registers.h"

// The display mode that ShowCodeAt uses to choose between source and disassembly. SetPaneMode
// keeps it in step with the pane mode.
uint16_t CodeDisplayMode = kDisplayDisasm;
uint32_t CodePaneAddress = 0;
uint32_t CodeCursorModeFlag = 0;
CodePaneStateRecord CodePane;
char CodePaneTitle[kCodePaneTitleSize];
// Null until the first title is set. After that it points at CodePaneTitle.
const char* CodePaneTitlePtr = nullptr;

namespace {

// Title bytes from this value upward are dropped.
constexpr uint16_t kTitleEscapeFirst = 0xFE;

// The pane's file as a module: its record, with CodePane.moduleIndex set.
SourceModule* PaneModule()
{
    // An empty file name has no module. After a successful FindModule, CurrentModule is copied
    // into moduleIndex.
    if (!CodePaneFileName[0])
        return nullptr;
    SourceModule* m = FindModule(CodePaneFileName, 0);
    if (m)
        CodePane.moduleIndex = static_cast<uint16_t>(CurrentModule);
    return m;
}

uint16_t ClampRow(uint32_t row)
{
    // With the pane on rows 3 to 20, row 1 becomes 3 and row 25 becomes 20.
    if (row < PaneTopRow())
        return PaneTopRow();
    if (row >= PaneEndRow())
        return static_cast<uint16_t>(PaneEndRow() - 1);
    return static_cast<uint16_t>(row);
}

}   // namespace

uint16_t PaneTopRow() { return ScreenRegions[kRegionCode].topRow; }

uint16_t PaneEndRow()
{
    // The pane ends at the split row, capped at the screen's rows. It always keeps at least one
    // row: with the top at 3 and the split at 2, the end is 4.
    uint16_t end = ScreenSplitRow < kScreenCellRows ? ScreenSplitRow : kScreenCellRows;
    return end > PaneTopRow() ? end : static_cast<uint16_t>(PaneTopRow() + 1);
}

uint16_t PaneRowCount() { return static_cast<uint16_t>(PaneEndRow() - PaneTopRow()); }

bool PaneShowsSource() { return CodePane.paneMode == kPaneSource; }

void SetCodePaneTitle(const char* text)
{
    char title[kCodePaneTitleSize];
    std::size_t n = 0;
    // The title is cut to fit its buffer with room for the NUL.
    for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p && n + 1 < sizeof title; ++p)
        if (*p < kTitleEscapeFirst)
            title[n++] = static_cast<char>(*p);
    title[n] = 0;
    // An unchanged title is not copied again.
    if (CodePaneTitlePtr == CodePaneTitle && std::strcmp(title, CodePaneTitle) == 0)
        return;
    std::memcpy(CodePaneTitle, title, n + 1);
    CodePaneTitlePtr = CodePaneTitle;
}

void SetDisasmTitle()
{
    uint32_t address = CodePane.rowValue[CodePane.cursorRow];
    // Position 0 means no symbol lies at or below the cursor row's address.
    uint32_t position = FindSymbolIndexByAddr(address);
    char name[kCodePaneTitleSize];
    if (position == 0)
        StrCopyLen(name, JapaneseTextFlag ? "\x83\x52\x81\x5B\x83\x68" : "Code");   // コード
    else
        GetNameText(SymbolByAddressIndex(position - 1)->name, name);
    SetCodePaneTitle(name);
}

void SaveFileView()
{
    SourceModule* m = PaneModule();
    if (!m)
        return;
    // The view is stored in the module record and read back by RestoreFileView when the file is
    // shown again.
    m->viewLine = CodePane.rowValue[PaneTopRow()];
    m->viewCursorColumn = CodePane.cursorColumn;
    m->viewCursorRow = CodePane.cursorRow;
    m->viewTextColumn = CodePane.textColumn;
    m->viewOffset = CodePaneHorizontalOffset;
}

void RestoreFileView()
{
    const SourceModule* m = PaneModule();
    if (!m)
        return;
    CodePane.rowValue[PaneTopRow()] = m->viewLine ? m->viewLine : 1;
    CodePane.cursorColumn = m->viewCursorColumn;
    CodePane.cursorRow = ClampRow(m->viewCursorRow);
    CodePane.textColumn = m->viewTextColumn;
    CodePaneHorizontalOffset = m->viewOffset;
    CodePane.lineCount = m->maxLine;
}

uint32_t PaneLineCount(bool find)
{
    bool readerHoldsPaneFile = SourceReader.file[0] && StrEqualNoCase(SourceReader.file, CodePaneFileName) == 0;
    // The reader's count is trusted only when the reader holds the pane's file. With find set, the
    // file is otherwise read to its end to learn its count.
    if (find && !(readerHoldsPaneFile && SourceReader.knownLineCount != kUnknownLineCount)) {
        // Asking for a line past any file reads it to its end.
        uint16_t mode = ShowSourceMode;
        ShowSourceMode = 3;
        ShowSourceLines(CodePaneFileName, 0xFFFFFFFF);
        ShowSourceMode = mode;
        readerHoldsPaneFile = true;
    }
    if (readerHoldsPaneFile && SourceReader.knownLineCount != kUnknownLineCount)
        CodePane.lineCount = SourceReader.knownLineCount;
    // Without find, or with no count known, the last stored count is returned, which
    // RestoreFileView may have taken from the module's maxLine.
    return CodePane.lineCount;
}

const char* PaneLineText(uint32_t line, uint32_t* length)
{
    // The line cache is tried first.
    if (const uint8_t* slot = GetCachedSourceLine(static_cast<int32_t>(line))) {
        *length = CachedLineLength(slot);
        return CachedLineText(slot);
    }
    uint16_t mode = ShowSourceMode;
    ShowSourceMode = 3;
    int found = ShowSourceLines(CodePaneFileName, line);
    ShowSourceMode = mode;
    if (!found)
        return nullptr;
    *length = static_cast<uint32_t>(std::strlen(CommandBuffer));
    // The text is in CommandBuffer, so it holds only until that buffer is next written.
    return CommandBuffer;
}

const char* PaneLineOfPc(uint32_t pc, uint32_t* line)
{
    // CallLineAt is tried first. If it gives nothing, the nearest line at or before the address is
    // used.
    if (const char* file = CallLineAt(pc, line))
        return file;
    return FindLineAtOrBefore(pc, line);
}

uint32_t PcLineInPaneFile()
{
    uint32_t line = 0;
    const char* file = PaneLineOfPc(RegisterCache.low[kRowPc], &line);
    // kNoPcLine is returned when the PC has no line or its line is in another file.
    if (!file || StrEqualNoCase(file, CodePaneFileName) != 0)
        return kNoPcLine;
    return line;
}

void SetPaneMode(int mode)
{
    if (mode == CodePane.paneMode)
        return;
    // Leaving source stores the top line (ToSource reopens there) and the file's view.
    if (CodePane.paneMode == kPaneSource) {
        CodePane.savedSourceLine = CodePane.rowValue[PaneTopRow()];
        SaveFileView();
    }
    if (mode == kPaneSource)
        RestoreFileView();
    CodePane.paneMode = static_cast<uint16_t>(mode);
    // Any mode but source, kPaneNone included, sets the display mode to disassembly.
    CodeDisplayMode = mode == kPaneSource ? kDisplaySource : kDisplayDisasm;
    CodePaneSourceFlag = mode == kPaneSource;
}
