// The frame's first paint: the debugger windows from the saved layout, the
// engine tick on the first code window, the histories, and the program
// load the options asked for.
#include <QToolBar>
#include <algorithm>
#include <cstring>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "platform/system/string_resource.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/engine_tick.h"
#include "shell/combo_history.h"
#include "shell/data_windows.h"
#include "shell/frame.h"
#include "shell/mdi_client.h"
#include "shell/mdiapp.h"
#include "shell/load_program_file.h"
#include "shell/project_file.h"
#include "shell/window_icons.h"
#include "shell/window_layout.h"
#include "target/plugin_bridge.h"
#include "target/trace_record_state.h"

namespace {

// The count of kinds made at the first paint and also the highest position a zOrder may take;
// arrays indexed by position hold one extra entry so that positions run 1 to 13.
constexpr int kFirstPaintKinds = 13;
constexpr unsigned kStringWindowTitleBase = 950;

// The kinds of the first paint; the inspect kind 9 opens on demand.
const uint16_t kFirstPaintKindList[kFirstPaintKinds] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13};

// The title is the string resource at the base plus the kind, in a 64-byte buffer; the memo window
// gets an empty title. Every kind not named in the switch becomes a code window, which the first
// paint relies on when it casts the code kinds to TCODEWindow.
TVDWindow* ConstructWindow(uint16_t kind, QMdiArea* client)
{
    char title[64];
    LoadStringResource(kStringWindowTitleBase + kind, title, sizeof title);
    switch (kind) {
    case KindWatch:
        return new TWatchWindow(client, title);
    case KindMemory:
        return new TMemoryWindow(client, title);
    case KindRegister:
        return new TRegWindow(client, title);
    case KindStack:
        return new TStackWindow(client, title);
    case KindLocal:
        return new TLocalWindow(client, title);
    case KindBacktrace:
        return new TBtraceWindow(client, title);
    case KindBreak:
        return new TBreakWindow(client, title);
    case KindMemo:
        return new TMemoWindow(client, "");
    case KindHistory:
        return new THistoryWindow(client, title);
    case KindIo:
        // The installed io constructor wins; without one the io kind gets the generic data window.
        if (ConstructIoWindow)
            return ConstructIoWindow(client, title);
        return new TDataWindow<KindIo>(client, title);
    case KindCommand:
        return CommandWindow = new TCMDWindow(client, title);
    default:
        return new TCODEWindow(client, title);
    }
}

// Run before the order is worked out: a zOrder of 0 marks a record never saved, which becomes a
// whole copy of the watch record, and any zOrder above 13 is cut to 13. Watch comes first in the
// list, so later copies take its already cut zOrder.
void NormaliseLayoutRecords()
{
    for (uint16_t kind : kFirstPaintKindList) {
        WindowLayoutRecord& record = WindowLayoutTable[kind];
        if (record.zOrder == 0)
            record = WindowLayoutTable[KindWatch];
        else if (record.zOrder > 13)
            record.zOrder = 13;
    }
}

// The plug-in's requests are served by a timer message to code window 12.
void SendPluginTimer()
{
    // Nothing is sent until the first paint has put the code window in the table.
    if (auto* code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]))
        code->SendTimer();
}

void CreateHistories()
{
    // Histories that already exist are kept; only null ones get a new, empty TComboBoxData.
    for (TComboBoxData** history :
         {&InspectChangeHistory, &InspectRangeHistory, &ExpressionHistory, &BreakpointHistory, &FindHistory})
        if (*history == nullptr)
            *history = new TComboBoxData;
}

}   // namespace

IoWindowConstructor ConstructIoWindow = nullptr;

void FirstPaintCreationOrder(uint16_t kinds[kFirstPaintKinds])
{
    NormaliseLayoutRecords();
    uint16_t byZOrder[kFirstPaintKinds];
    std::copy(std::begin(kFirstPaintKindList), std::end(kFirstPaintKindList), byZOrder);
    // The sort is stable, so kinds of equal zOrder stay in list order and the lower kind claims
    // the shared position first.
    std::stable_sort(byZOrder, byZOrder + kFirstPaintKinds,
                     [](uint16_t a, uint16_t b) { return WindowLayoutTable[a].zOrder < WindowLayoutTable[b].zOrder; });
    bool taken[kFirstPaintKinds + 1] = {};
    for (uint16_t kind : byZOrder) {
        WindowLayoutRecord& record = WindowLayoutTable[kind];
        int position = record.zOrder;
        // Example: watch and memory both hold zOrder 2; watch takes 2, memory finds it taken and
        // gets the lowest free one, 1 if unclaimed. Thirteen kinds share thirteen positions, so a
        // free one is always found.
        if (position < 1 || taken[position])
            position = static_cast<int>(std::find(taken + 1, taken + kFirstPaintKinds + 1, false) - taken);
        taken[position] = true;
        // Written back, so the layout holds distinct zOrders 1 to 13 from here on.
        record.zOrder = static_cast<uint8_t>(position);
        kinds[position - 1] = kind;
    }
}

void VD_Frame::EvPaint()
{
    // Windows are made once, on the first paint, and never after a failed start; bit 0 of
    // FatalExitFlags, set by the start or by a window's construction, closes the frame.
    if (WindowsCreatedFlag == 0 && FatalExitFlags == 0)
        CreateDebugWindows();
    if (FatalExitFlags & 1)
        CloseWindow(0);
}

void VD_Frame::FitFrameToPlacement()
{
    // Edges are the outer frame's size less the inside; they stay null until the window system has
    // given the frame its decorations.
    QSize edges = frameGeometry().size() - size();
    if (PlacedFrame.isNull() || windowState() != Qt::WindowNoState || edges.isNull())
        return;
    // Example: a placement of 1000 by 700 with edges of 16 by 39 gives an inside of 984 by 661.
    // The placement is then cleared, so the fit is done only once and never in a minimised or
    // maximised state.
    resize(PlacedFrame.size() - edges);
    PlacedFrame = QRect();
}

void VD_Frame::moveEvent(QMoveEvent* event)
{
    YMDIFrame::moveEvent(event);
    // Each move tries the fit again, as the edges become known only after the frame is shown.
    FitFrameToPlacement();
}

void VD_Frame::CreateDebugWindows()
{
    auto* app = dynamic_cast<TMDIApp*>(QCoreApplication::instance());
    // The tool bar stays only with bit 0 of BarStateFlags, the window bar only with bit 2.
    if (app && app->ToolBar && !(BarStateFlags & 1))
        app->ToolBar->hide();
    if (app && app->WindowBar && !(BarStateFlags & 4))
        app->WindowBar->hide();
    uint16_t kinds[kFirstPaintKinds];
    FirstPaintCreationOrder(kinds);
    for (uint16_t kind : kinds) {
        TVDWindow* window = ConstructWindow(kind, GetClientWindow());
        DebugWindowTable[kind] = window;
        // The table entry is filled before Create, and windows are made in position order so that
        // the last position is made last.
        window->SetIcon(DebuggerIcon(static_cast<uint16_t>(kWindowIconBase + kind)));
        window->Create();
    }
    auto* code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]);
    auto* code1 = static_cast<TCODEWindow*>(DebugWindowTable[KindCode1]);
    // The two code windows point at each other through Twin.
    code->Twin = code1;
    code1->Twin = code;
    code->MakeCurrent();
    SetPluginTimerWindow(SendPluginTimer, TickWouldResume);
    code->SetTimer(kEngineTickTimerId, kEngineTickMilliseconds);
    code->TimerRunning = 1;
    ListenForTargetStops(true);
    // From here EvSize rescales the layout and keys reaching the frame go to the active window.
    WindowsCreatedFlag = 1;
    RescaleLayout();
    BringWindowsIntoClient();
    CreateHistories();
    // The history waits, hidden, for the View menu; without a probe that
    // records it is not offered at all.
    if (!TraceAvailableFlag || !HistoryLineCounts)
        TraceHistoryFlags |= kTraceHistoryUnavailable;
    DebugWindowTable[KindHistory]->Minimize();
    DebugWindowTable[KindHistory]->Hide();
    // The window of the last position stays the one on top and active.
    if (!DebugWindowTable[kinds[kFirstPaintKinds - 1]]->IsIconic())
        DebugWindowTable[kinds[kFirstPaintKinds - 1]]->BringToTop();
    // These sections are read only once the windows exist, unlike SectionOpt and SectionSys, which
    // the constructor reads.
    for (uint16_t section : {SectionBrk, SectionDir, SectionPrj})
        LoadLayoutSection(section);
    ReportMissingBaseDirectory();
    if (DecimalRadixFlag & 1)
        DefaultRadix = 10;
    if (app)
        app->HintMode = SavedHintMode ? kHintWhilePressed : kHintOnEnter;
    // The program load named by the options comes last, after windows, histories and radix are
    // set.
    if (ProgramFileNameGiven)
        LoadProgramFile("", false);
}
