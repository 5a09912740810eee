// The code pane before the disassembler and the source display exist: it
// keeps its mode and address, draws nothing, and refuses a jump as a
// command that is not available.
#include "engine/codepane.h"

#include "engine/handover.h"

uint16_t CodeDisplayMode = 0;
uint32_t CodePaneAddress = 0;
uint32_t CodeCursorModeFlag = 0;

namespace {
int PaneMode = 0;
}

void SetPaneMode(int mode)
{
    PaneMode = mode;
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
