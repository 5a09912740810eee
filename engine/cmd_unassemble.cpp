// U: disassembly in the code pane from an address; UX: a listing on the
// console with the labels and source lines between the instructions.
#include "engine/codepane_internal.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/textscreen.h"
#include "engine/unassemble.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

uint32_t PcAddress() { return RegisterCache.low[kRowPc] & ~3u; }

// '.' alone is the PC; nothing at all is the default; else an address.
uint32_t ParseCodeAddress(uint32_t byDefault)
{
    SkipBlanksAtCursor();
    if (*ParseCursor == '\0' || *ParseCursor == ',')
        return byDefault;
    if (*ParseCursor == '.') {
        char* after = SkipBlankChars(ParseCursor + 1);
        if (*after == '\0' || *after == ',') {
            ParseCursor = after;
            return PcAddress();
        }
    }
    return ParseAddressArg();
}

// One line more of the listing, when it has lines left.
bool TakeLine(uint32_t* linesLeft)
{
    if (*linesLeft == 0)
        return false;
    --*linesLeft;
    return true;
}

// One address of a listing: label, source line and instruction, each
// counted against the lines left; false when the listing has to end.
bool ListAddress(uint32_t address, uint32_t* linesLeft)
{
    if (!InMapOrShowError(address))
        return false;
    if (HasSymbolLabel(address) && (!TakeLine(linesLeft) || !PrintSymbolLabel(address)))
        return false;
    uint32_t line = 0;
    if (const char* file = FindLineByAddress(address, &line)) {
        if (!TakeLine(linesLeft))
            return false;
        ConPutChar('\n');
        const uint16_t mode = ShowSourceMode;
        ShowSourceMode = 0;
        ShowSourceLines(file, line);
        ShowSourceMode = mode;
    }
    if (!TakeLine(linesLeft))
        return false;
    char text[kUnassembleLineSize];
    FormatDisasmLine(address, text);
    ConsolePrintf("\n%s", text);
    return true;
}

void ListUnassembly()
{
    const uint32_t start = ParseCodeAddress(CodePaneAddress) & ~3u;
    uint32_t end = 0xFFFFFFFC;
    bool hasEnd = false;
    if (!EngineErrorWord && *ParseCursor == ',') {
        ++ParseCursor;
        end = ParseValueArg();
        hasEnd = true;
    }
    SkipBlanksAtCursor();
    if (EngineErrorWord || *ParseCursor != '\0' || end < start) {
        ShowError(kMessageBadAddress);
        return;
    }
    const ScreenRegion& region = ScreenRegions[TextScreen.region];
    uint32_t lines = hasEnd ? 0xFFFFFFFF : static_cast<uint32_t>(region.bottomRow - region.topRow - 1);
    for (uint32_t address = start; address <= end && address >= start; address += 4) {
        if (!ListAddress(address, &lines) || CheckUserBreak())
            break;
    }
}

}   // namespace

void ShowDisasmInPane(uint32_t address)
{
    CodePaneAddress = address & ~3u;
    CodeDisplayMode = kDisplayDisasm;
    SetPaneMode(kPaneDisasm);
    DrawDisasm(kRowInstruction);
    RequestScreenRefresh();
}

void CmdUnassemble()
{
    if (*ParseCursor == 'X' || *ParseCursor == 'x') {
        ++ParseCursor;
        ListUnassembly();
        return;
    }
    UnassembleInPane();
}

void UnassembleInPane()
{
    const uint32_t shown = CodePane.paneMode == kPaneDisasm ? CodePane.rowValue[PaneTopRow()] : PcAddress();
    const uint32_t address = ParseCodeAddress(shown);
    SkipBlanksAtCursor();
    if (EngineErrorWord || *ParseCursor != '\0') {
        ShowError(kMessageBadAddress);
        return;
    }
    if (InMapOrShowError(address))
        ShowDisasmInPane(address);
}
