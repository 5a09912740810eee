#include "shell/local_window.h"

#include "platform/system/beep.h"
#include "program/watch_list.h"
#include "shell/command_ids.h"
#include "shell/mainwindow.h"
#include "shell/response_table.h"

#include "engine/handover.h"

namespace {

constexpr uint16_t kShowOffsets = 1;

const ResponseEntry<TLocalWindow> kLocalWindowResponses[] = {
    {kCmAddWatch, &TLocalWindow::CmWatch, &TLocalWindow::CeLines},
    {kCmInspect, &TLocalWindow::CmInspect, &TLocalWindow::CeLines},
    {kCmLocalOffset, &TLocalWindow::CmOffset, &TLocalWindow::CeLines, &TLocalWindow::CkOffset},
    {kCmLocalElements, &TLocalWindow::CmElements, &TLocalWindow::CeElements},
};

}   // namespace

TLocalWindow::TLocalWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindLocal)
{
    setObjectName(GetClassName());
}

bool TLocalWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kLocalWindowResponses, event) || TSubWindow::Find(event);
}

int TLocalWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    if (TSubWindow::GetLine(row, line, buffer, size))
        return kLineNormal;
    GetLocalLineText(buffer, static_cast<int16_t>(line), static_cast<std::size_t>(size));
    return row == CursorRow ? kLineCursor : kLineNormal;
}

void TLocalWindow::Update(int)
{
    uint16_t top = static_cast<uint16_t>(SavedTopLine), row = SavedCursorRow;
    TotalLines = FillLocalList(&top, &row);
    SavedTopLine = top;
    SavedCursorRow = row;
    TSubWindow::Update(1);
}

void TLocalWindow::ActivateRow(uint16_t keys, const QPoint& point)
{
    if (!RequireTargetStopped())
        return;
    TSubWindow::ActivateRow(keys, point);
    if (CursorLineNumber() < TotalLines && GetLocalLineFlags(1, static_cast<int16_t>(CursorLineNumber())) == 1)
        Update(1);
}

void TLocalWindow::CmElements() { ActivateRow(kActivateFromKeyboard, QPoint()); }

bool TLocalWindow::CursorExpression(char* out, int size)
{
    if (!RequireTargetStopped())
        return false;
    if (CursorLineNumber() >= TotalLines) {
        SystemBeep();
        return false;
    }
    GetLocalLineText(out, static_cast<int16_t>(CursorLineNumber() | kExpressionOf), static_cast<std::size_t>(size));
    return true;
}

void TLocalWindow::CmInspect()
{
    char expression[kLineWorkSize];
    if (CursorExpression(expression, sizeof expression))
        InspectFromList(*this, expression);
}

void TLocalWindow::CmWatch()
{
    char expression[kLineWorkSize];
    if (CursorExpression(expression, sizeof expression))
        WatchFromList(expression);
}

void TLocalWindow::CmOffset()
{
    if (!RequireTargetStopped())
        return;
    LocalWindowFlags ^= kShowOffsets;
    Update(0);
}

bool TLocalWindow::CeLines() const { return TotalLines > 0 && TargetStopped(); }

bool TLocalWindow::CeElements() const
{
    if (!CeLines() || CursorLineNumber() >= TotalLines)
        return false;
    char text[kLineWorkSize];
    GetLocalLineText(text, static_cast<int16_t>(CursorLineNumber()), sizeof text);
    return HasExpandMark(text);
}

bool TLocalWindow::CkOffset() const { return (LocalWindowFlags & kShowOffsets) != 0; }
