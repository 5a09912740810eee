#include "shell/stack_window.h"

#include "engine/handover.h"
#include "shell/command_ids.h"
#include "shell/mainwindow.h"

namespace {

using Entry = ResponseEntry<TStackWindow>;
const Entry kStackResponses[] = {
    {kCmStackSymbol, &TStackWindow::CmSymbol, &TStackWindow::CeStopped, &TStackWindow::IsSymbol},
    {kCmStackAddress, &TStackWindow::CmAddress, &TStackWindow::CeStopped, &TStackWindow::IsAddress},
};

}   // namespace

TStackWindow::TStackWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindStack)
{
    setObjectName(GetClassName());
    TotalLines = kStackWindowLines;
}

bool TStackWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kStackResponses, event) || TSubWindow::Find(event);
}

int TStackWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    if (TSubWindow::GetLine(row, line, buffer, size))
        return kLineNormal;
    char work[kLineWorkSize];
    FormatStackLine(work, static_cast<int16_t>(line));
    CopyLineText(buffer, size, work);
    return row == CursorRow ? kLineCursor : kLineNormal;
}
