// The code pane before the disassembler and the source display exist: it
// keeps its mode and address, draws nothing, refuses a jump as a command
// that is not available, and has no source scope around the PC.
#include "engine/codepane.h"

#include <cstring>

#include "engine/handover.h"
#include "engine/lineeditor.h"
#include "engine/textscreen.h"

uint16_t CodePaneMode = 0;
uint16_t CodeDisplayMode = 0;
uint32_t CodePaneAddress = 0;
uint32_t CodeCursorModeFlag = 0;
const char* CodePaneTitlePtr = nullptr;

void SetPaneMode(int mode)
{
    CodePaneMode = static_cast<uint16_t>(mode);
    CodeDisplayMode = mode == 2 ? 2 : 0;
}

void DrawDisasm(int kind)
{
}

void ShowCodeAt(const char* file, uint32_t line)
{
}

void CodePaneShowFileLine(uint32_t line)
{
}

void JumpCodePane(const char* text)
{
    ShowError(34);
}

void ClearCurrentLineMarker()
{
}

// Nothing is shown yet: the pane's rows are blank.
void RefreshCodePane()
{
    if (TextScreen.region != kRegionCommand)
        return;
    const ScreenRegion& pane = ScreenRegions[kRegionCode];
    for (uint16_t row = pane.topRow; row < pane.bottomRow; ++row)
        ClearRowFrom(0, row);
}

void ToggleCodeCursorMode()
{
    CodeCursorModeFlag = CodeCursorModeFlag ? 0 : 1;
    RefreshEditCursor();
}

void SaveRestoreCodeView(CodeViewRecord& record, int restore)
{
    if (restore) {
        CodePaneMode = static_cast<uint16_t>(record.paneMode);
        CodeDisplayMode = static_cast<uint16_t>(record.displayMode);
        return;
    }
    std::memset(&record, 0, sizeof record);
    record.paneMode = CodePaneMode;
    record.displayMode = CodeDisplayMode;
    record.valid = 1;
}

uint32_t GetCodeScrollPos()
{
    return 0;
}

int GetPcScopeRange(int, uint32_t*, uint32_t*)
{
    return 0;
}
