#include "shell/backtrace_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/handover.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "shell/command_ids.h"
#include "shell/codewindow.h"
#include "shell/engine_tick.h"
#include "shell/mainwindow.h"

namespace {

using Entry = ResponseEntry<TBtraceWindow>;
const Entry kBacktraceResponses[] = {
    {kCmInspect, &TBtraceWindow::CmInspect, &TBtraceWindow::CeInspect},
    {kCmBacktraceLine, &TBtraceWindow::CmSource, &TBtraceWindow::CeStopped, &TBtraceWindow::IsSource},
    {kCmBacktraceAddress, &TBtraceWindow::CmAddress, &TBtraceWindow::CeStopped, &TBtraceWindow::IsAddress},
};

constexpr size_t kSourceColumn = 20;
// The engine's internal key that shows the source line of the frame whose
// text is in the typed-text buffer.
constexpr uint16_t kShowFrameSourceKey = 0x8400;
constexpr uint16_t kCtrlI = 9;

// The frames, and below the outermost one the line that says where the
// back-trace stops short of main.
uint32_t WindowLines()
{
    const uint32_t frames = BuildBacktraceList();
    return BacktraceCutShort ? frames + 1 : frames;
}

}   // namespace

void BacktraceDisplayText(const char* line, uint16_t flags, char* buffer, int size)
{
    const size_t length = strnlen(line, kBacktraceLineSize);
    // A short line (no frame, a message) ends where it ends.
    size_t at = std::min(length, kSourceColumn);
    std::string text;
    if (flags & kBacktraceShowSource)
        text.assign(line, at);
    if (at < length)
        text += line[at++];
    if (!(flags & kBacktraceShowAddress)) {
        while (at < length && line[at] != ' ')
            ++at;
        if (at < length)
            ++at;
    }
    text.append(line + at, length - at);
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

TBtraceWindow::TBtraceWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindBacktrace)
{
    setObjectName(GetClassName());
}

bool TBtraceWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kBacktraceResponses, event) || TSubWindow::Find(event);
}

int TBtraceWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    if (TSubWindow::GetLine(row, line, buffer, size))
        return kLineNormal;
    char work[kLineWorkSize];
    if (line < BacktraceLineCount) {
        GetBacktraceLine(work, static_cast<int16_t>(line));
        BacktraceDisplayText(work, BacktraceWindowFlags, buffer, size);
    } else {
        LoadStringResource(kMessageBacktraceCutShort + 1, buffer, size);
    }
    return row == CursorRow ? kLineCursor : kLineNormal;
}

void TBtraceWindow::Update(int)
{
    TotalLines = WindowLines();
    TSubWindow::Update(1);
}

void TBtraceWindow::EvMDIActivate(bool active)
{
    WaitWhileTargetRuns();
    if (active)
        TotalLines = WindowLines();
    TSubWindow::EvMDIActivate(active);
}

void TBtraceWindow::EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    if (key == kCtrlI)
        KeyF6();
    else
        TSubWindow::EvChar(key, repeatCount, flags);
}

bool TBtraceWindow::CeInspect() const { return TargetStopped() && CursorLineNumber() < BacktraceLineCount; }

void TBtraceWindow::CmInspect()
{
    if (!RequireTargetStopped() || !CeInspect() || !CurrentCodeWindow)
        return;
    char work[kLineWorkSize];
    GetBacktraceLine(work, static_cast<int16_t>(CursorLineNumber()));
    work[kBacktraceLineSize - 1] = '\0';
    QueueTypedText(work, 0);
    ActivateWindowKind(CurrentCodeWindow->Kind);
    PostRunCommand(kShowFrameSourceKey);
    // The code window's timer brings this window back a little later.
    WatchReturnKind = KindBacktrace + 1;
}
