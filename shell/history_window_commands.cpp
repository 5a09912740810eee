// The trace history window's commands: the view, the time tags, the jump
// to a frame, sampling stop and go while the target runs, the trace event
// and mode settings, and the pop-up items that say what they switch to.
#include <QMenu>

#include "engine/handover.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "shell/command_ids.h"
#include "shell/data_dialogs.h"
#include "shell/history_window.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "target/config_file.h"
#include "target/cpu_settings.h"
#include "target/registers.h"
#include "target/run_control.h"
#include "target/trace_cache.h"
#include "target/trace_record_state.h"

namespace {

using Entry = ResponseEntry<THistoryWindow>;
const Entry kHistoryResponses[] = {
    {kCmTraceFirst, &THistoryWindow::CmView, nullptr},
    {kCmTraceTimeTags, &THistoryWindow::CmTimeTag, &THistoryWindow::CeTimeTag},
    {kCmTraceFirst + 1, &THistoryWindow::CmJump, &THistoryWindow::CeJump},
    {kCmTraceFirst + 2, &THistoryWindow::CmSampling, &THistoryWindow::CeSampling},
    {kCmTraceEvents, &THistoryWindow::CmEvents, &THistoryWindow::CeStopped},
    {kCmTraceMode, &THistoryWindow::CmMode, &THistoryWindow::CeStopped},
};

constexpr uint16_t kViewRaw = 0x1;
constexpr int kRebuild = 2, kToTheEnd = 3;
// Item texts: what the item switches to.
constexpr unsigned kShowDisassembly = 1016, kShowDump = 1017;
constexpr unsigned kStopSampling = 1021, kStartSampling = 1022;
constexpr unsigned kAbsoluteTimeTags = 1500, kRelativeTimeTags = 1501;

void SetItemText(QMenu* menu, uint16_t id, unsigned text)
{
    char buffer[128];
    if (LoadStringResource(text, buffer, sizeof buffer) == 0)
        return;
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == id)
            action->setText(SjisToQString(buffer));
}

}   // namespace

bool THistoryWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kHistoryResponses, event) || TSubWindow::Find(event);
}

// Only bit 0 selects the view: the other bits of the flags stay.
void THistoryWindow::CmView()
{
    TraceHistoryFlags ^= kViewRaw;
    Update(kRebuild);
}

void THistoryWindow::CmTimeTag()
{
    TimeTagMode ^= 1;
    Update(kRebuild);
}

bool THistoryWindow::CeTimeTag() const { return ProbeUnitType != 0; }

// The box offers the frame on the cursor row. A number after the last frame
// shows the end of the trace; one before the first names no frame.
void THistoryWindow::CmJump()
{
    if (!CeJump())
        return;
    const int32_t first = static_cast<int32_t>(HistoryFrameState.firstFrame);
    uint32_t number = static_cast<uint32_t>(first + CursorFrame());
    if (HistFadrDialog(this, &number) != IDOK)
        return;
    const int32_t index = static_cast<int32_t>(number) - first;
    if (index < 0) {
        SetMessage(kMessageBadAddress, MessagePlain);
        return;
    }
    TopSubLine = 0;
    const int32_t top = index > Span() ? -1 : SeekLines(0, nullptr, index);
    if (top < 0)
        return Update(kToTheEnd);
    SetTop(top);
    InvalidateAll();
    SetScrollThumb();
}

void THistoryWindow::CmSampling()
{
    if (!CeSampling())
        return;
    RunEngineAction("", ActionToggleTrace);
    Update(kRebuild);
}

bool THistoryWindow::CeSampling() const { return TraceAvailableFlag != 0 && (RunState & kRunRunning) != 0; }

void THistoryWindow::CmEvents()
{
    if (RequireTargetStopped())
        CmdTraceEvent(nullptr, 0, kModeDialog, 0);
}

void THistoryWindow::CmMode()
{
    if (RequireTargetStopped())
        CmdTraceMode(nullptr, 0, kModeDialog, 0);
}

void THistoryWindow::UpdateMenuTexts(QMenu* menu)
{
    SetItemText(menu, kCmTraceFirst, (TraceHistoryFlags & kViewRaw) ? kShowDisassembly : kShowDump);
    SetItemText(menu, kCmTraceTimeTags, TimeTagMode ? kAbsoluteTimeTags : kRelativeTimeTags);
    SetItemText(menu, kCmTraceFirst + 2, IsTraceStopped() ? kStartSampling : kStopSampling);
}
