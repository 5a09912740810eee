// Keeps the frame's and the client's layout records in step with their
// sizes. In window resize mode every window keeps its proportional place:
// each window is scaled from the rectangle it had when it was last placed
// (by the user, a tile or a layout) and the client size then, so that a run
// of resizes ends where a single one would and nothing drifts.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdint>

#include "shell/frame.h"
#include "shell/mdi_client.h"
#include "shell/project_file.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"

namespace {

constexpr int64_t kScale = 10000;

struct Edges {
    int32_t left, top, right, bottom;
    bool operator==(const Edges&) const = default;
};

// The rectangle a window was last placed at, the client size then, and the
// rectangle the last rescale gave it (a record that differs from that one
// was placed anew).
struct ScaleBase {
    bool valid = false;
    Edges placed{}, scaled{};
    int32_t clientWidth = 0, clientHeight = 0;
};

ScaleBase ScaleBases[kDebugWindowCount];

Edges EdgesOf(const WindowLayoutRecord& record) { return {record.left, record.top, record.right, record.bottom}; }

int64_t Factor(int32_t now, int32_t then) { return then ? now * kScale / then : kScale; }

int32_t Scaled(int32_t value, int64_t factor) { return static_cast<int32_t>((value * factor + kScale / 2) / kScale); }

void RecordFrameState()
{
    WindowLayoutRecord& frame = WindowLayoutTable[kFrameLayoutKind];
    if (MainFrameWindow->isMaximized()) {
        // While maximised the record's colour fields keep the normal edges.
        if (frame.show != 2) {
            frame.colours[0] = static_cast<COLORREF>(frame.left);
            frame.colours[1] = static_cast<COLORREF>(frame.right);
        }
        frame.show = 2;
    } else {
        QRect rect = MainFrameWindow->frameGeometry();
        frame.show = 0;
        frame.left = rect.left();
        frame.top = rect.top();
        frame.right = rect.left() + rect.width();
        frame.bottom = rect.top() + rect.height();
    }
}

// Scaled to a small client, a record stays at its window's smallest size.
void RescaleRecord(TVDWindow& window, int32_t oldWidth, int32_t oldHeight, QSize size)
{
    uint16_t kind = window.Kind;
    WindowLayoutRecord& record = WindowLayoutTable[kind];
    ScaleBase& base = ScaleBases[kind];
    if (!base.valid || EdgesOf(record) != base.scaled)
        base = {true, EdgesOf(record), {}, oldWidth, oldHeight};
    // Never measured (a zero client record): the rectangle holds at this size.
    if (base.clientWidth == 0)
        base.clientWidth = size.width();
    if (base.clientHeight == 0)
        base.clientHeight = size.height();
    int64_t x = Factor(size.width(), base.clientWidth), y = Factor(size.height(), base.clientHeight);
    record.left = Scaled(base.placed.left, x);
    record.right = Scaled(base.placed.right, x);
    record.top = Scaled(base.placed.top, y);
    record.bottom = Scaled(base.placed.bottom, y);
    window.FitLayoutRecord();
    base.scaled = EdgesOf(record);
}

// A window moved over a place another one has just left can keep that
// one's pixels where the window system shifted them along; the area's own
// repaint leaves its windows out, so each window frame is repainted too.
void RepaintClientWhole()
{
    QMdiArea* area = MainFrameWindow->GetClientWindow();
    area->viewport()->update();
    for (QMdiSubWindow* window : area->subWindowList())
        window->update();
}

// The records follow the client's size; the windows are scaled with it when
// told to.
void Rescale(bool scaleWindows)
{
    if (MainFrameWindow == nullptr)
        return;
    if (MainFrameWindow->isMinimized()) {
        WindowLayoutTable[kFrameLayoutKind].show = 1;
        return;
    }
    RecordFrameState();
    CloseTransientInspect();
    WindowLayoutRecord& client = WindowLayoutTable[kClientLayoutKind];
    int32_t oldWidth = client.right - client.left, oldHeight = client.bottom - client.top;
    QSize size = LayoutClientSize();
    SetClientRecord(size);
    bool moved = false;
    for (int kind = 0; kind < kDebugWindowCount; ++kind) {
        TVDWindow* window = DebugWindowTable[kind];
        if (!scaleWindows || kind == KindInspect || window == nullptr) {
            ScaleBases[kind].valid = false;   // the next rescale starts from the record
            continue;
        }
        RescaleRecord(*window, oldWidth, oldHeight, size);
        if (!window->IsIconic() && !window->IsZoomed()) {
            WindowLayoutTable[kind].show = 4;   // the window takes the record's rectangle
            window->MoveWindow(LayoutRect(WindowLayoutTable[kind]));
            moved = true;
        }
    }
    if (moved)
        RepaintClientWhole();
}

}   // namespace

void RescaleLayout() { Rescale(ResizeMode != 0); }

void FitWindowsToClient(QSize before)
{
    const WindowLayoutRecord& client = WindowLayoutTable[kClientLayoutKind];
    if (client.right - client.left != before.width() || client.bottom - client.top != before.height()) {
        // The client changed size unmeasured (a bar shown or hidden): the
        // windows' places hold for the size it had just now.
        for (ScaleBase& base : ScaleBases)
            base.valid = false;
        SetClientRecord(before);
    }
    Rescale(true);
}
