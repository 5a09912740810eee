#include "shell/register_window.h"

#include <QAction>
#include <QMenu>
#include <cstdio>

#include "engine/handover.h"
#include "platform/system/beep.h"
#include "shell/command_ids.h"
#include "shell/data_window_actions.h"
#include "shell/mainwindow.h"

namespace {

// Item 491's text follows the FPU view it switches to.
const char kToSingleText[] = "単精度切替(&X)";
const char kToDoubleText[] = "倍精度切替(&X)";

using Entry = ResponseEntry<TRegWindow>;
const Entry kRegisterResponses[] = {
    {kCmRegisterFirst, &TRegWindow::CmChange, &TRegWindow::CeChange},
    {kCmRegisterFirst + 1, &TRegWindow::CmZero, &TRegWindow::CeStep},
    {kCmRegisterFirst + 2, &TRegWindow::CmIncrement, &TRegWindow::CeStep},
    {kCmRegisterFirst + 3, &TRegWindow::CmDecrement, &TRegWindow::CeStep},
    {kCmRegisterFirst + 4, &TRegWindow::CmDecimal, &TRegWindow::CeChange, &TRegWindow::IsDecimal},
    {kCmRegisterFirst + 5, &TRegWindow::CmMemory, &TRegWindow::CeChange, &TRegWindow::IsMemory},
    {kCmRegisterFirst + 6, &TRegWindow::CmSymbol, &TRegWindow::CeChange, &TRegWindow::IsSymbol},
    {kCmRegisterCp0, &TRegWindow::CmCp0, &TRegWindow::CeStopped, &TRegWindow::IsCp0},
    {kCmFpuPrecision, &TRegWindow::CmPrecision, &TRegWindow::CeNever},
    {kCmTlb, &TRegWindow::CmTlb, &TRegWindow::CeStopped, &TRegWindow::IsTlb},
    {kCmRegister64, &TRegWindow::Cm64Bit, &TRegWindow::CeStopped, &TRegWindow::Is64Bit},
    {kCmRegisterFpu, &TRegWindow::CmFpu, &TRegWindow::CeFpu},
};

// Zero, increment and decrement reach only the general registers R0..R31
// and the PC.
constexpr uint32_t kSteppedLines = 33;
constexpr uint32_t kPcLine = 32;

}   // namespace

TRegWindow::TRegWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindRegister)
    , CursorText(new char[kLineWorkSize]())
{
    setObjectName(GetClassName());
    TotalLines = static_cast<uint32_t>(RegWinLayout());
}

bool TRegWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kRegisterResponses, event) || TSubWindow::Find(event);
}

int TRegWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    if (TSubWindow::GetLine(row, line, buffer, size))
        return kLineNormal;
    char work[kLineWorkSize];
    RegWinFormatLine(work, static_cast<int>(line));
    CopyLineText(buffer, size, work);
    if (row != CursorRow)
        return kLineNormal;
    std::snprintf(CursorText.get(), kLineWorkSize, "%s", work);
    return kLineCursor;
}

void TRegWindow::Update(int)
{
    TotalLines = static_cast<uint32_t>(RegWinLayout());
    TSubWindow::Update(1);
}

void TRegWindow::ActivateRow(uint16_t, const QPoint&) { CmChange(); }

void TRegWindow::CmChange()
{
    uint32_t line = 0;
    if (!RequireTargetStopped() || !CeChange() || !SelectedListLine(&line))
        return;
    if (RegWinLineAction(nullptr, kRegWinChange, static_cast<int>(line)) == 0) {
        SystemBeep();
        return;
    }
    ShowEdit(line);
}

void TRegWindow::StepSelected(int action)
{
    uint32_t line = 0;
    if (!RequireTargetStopped())
        return;
    // The line the enabler offered the command for, checked again: the
    // highlight may have moved since the menu opened.
    if (!CeStep() || !SelectedListLine(&line))
        return;
    if (RegWinLineAction(nullptr, action, static_cast<int>(line)) == 0) {
        SystemBeep();
        return;
    }
    ShowEdit(line);
}

void TRegWindow::ShowEdit(uint32_t line)
{
    // The cursor row at once, so that the next step finds its highlight
    // before the window's repaint; the locals, the frames and the stack words
    // may live in the register.
    RedrawCursorMove(CursorRow, TopLine);
    ShowTargetEdit();
    // A new PC moves the code window's PC line.
    if (line == kPcLine)
        RedrawEngineScreen();
}

void TRegWindow::ToggleAndRecount(uint16_t bit, bool requireStopped)
{
    if (requireStopped && !RequireTargetStopped())
        return;
    RegisterWindowFlags ^= bit;
    Update(1);
}

bool TRegWindow::CeChange() const { return TargetStopped() && CursorText[0] != '\0'; }

// The FPU section is never offered; while a project file has it on, the
// registers are loaded for its lines.
bool TRegWindow::CeFpu() const
{
    if (Flags() & kRegisterFlagFpu)
        LoadFpuRegistersStub();
    return false;
}

bool TRegWindow::CeStep() const
{
    uint32_t line = 0;
    return TargetStopped() && SelectedListLine(&line) && line < kSteppedLines;
}

void TRegWindow::UpdateMenuTexts(QMenu* menu)
{
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == kCmFpuPrecision)
            action->setText(
                QString::fromUtf8(RegisterWindowFlags & kRegisterFlagDouble ? kToSingleText : kToDoubleText));
}
