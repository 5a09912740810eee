// The commands that no window answers and the application does: program
// loading, the run commands, the settings, help, the user layouts, the bars,
// the environment setup and the activation of the debugger windows.
#include <QLayout>
#include <QStatusBar>
#include <QToolBar>
#include <cstring>

#include "engine/handover.h"
#include "platform/system/string_resource.h"
#include "shell/bars.h"
#include "shell/break_window.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/help_window.h"
#include "shell/inspect_window.h"
#include "shell/mainwindow.h"
#include "shell/data_dialogs.h"
#include "shell/data_windows.h"
#include "shell/mdi_client.h"
#include "shell/mdiapp.h"
#include "shell/toolbar_dialog.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "shell/status_bar.h"
#include "shell/vdwindow.h"
#include "target/cpu_settings.h"

namespace {

// The window bar's buttons: the window comes forward, and into view when
// it was placed past the client's edges.
void ActivateFromWindowBar(uint16_t kind)
{
    // The window comes forward first; the table entry is read only afterwards, and when no window
    // of that kind exists the scroll into view is skipped.
    ActivateWindowKind(kind);
    if (TVDWindow* window = DebugWindowTable[kind])
        window->ScrollIntoView();
}

// Resource number of the question that CmEnvironmentSetup loads into its 256-byte buffer before
// asking.
constexpr unsigned kStringSetupQuestion = 2390;
// Context passed by Help > Contents; the keyword search passes 0 instead.
constexpr uint32_t kHelpContentsContext = 1;

}   // namespace

// Each run command only posts its run code. Whether it may run is decided by the enabler its table
// entry names: CeRun, CeRunInCode or CeForceBreak.
template <uint16_t RunCode> void TMDIApp::CmRun() { PostRunCommand(RunCode); }

template <int (*Handler)(void*, int, int, intptr_t)> void TMDIApp::CmSettingsDialog()
{
    // The handler runs in dialog mode only when RequireTargetStopped agrees, and its result is not
    // used.
    if (RequireTargetStopped())
        Handler(nullptr, 0, kModeDialog, 0);
}

// A restore ORs kLayoutReload into the section number, while a save passes the bare section.
template <uint16_t Section> void TMDIApp::CmRestoreLayout() { LoadLayoutSection(Section | kLayoutReload); }

template <uint16_t Section> void TMDIApp::CmSaveLayout() { SaveLayoutSection(Section); }

template <uint16_t Kind> void TMDIApp::CmActivate() { ActivateFromWindowBar(Kind); }

// A bar shown or hidden at the right makes the client narrower or wider.
template <int BarId> void TMDIApp::CmToggleBar()
{
    // Any id other than the tool bar's or window bar's gets the status bar, or null before the
    // frame exists.
    QWidget* bar = BarById(BarId);
    if (bar == nullptr)
        return;
    // Shows a hidden bar and hides a shown one.
    auto toggle = [bar] { bar->setVisible(bar->isHidden()); };
    // Only a vertical tool bar, one at the right edge, changes the client's width, so only then
    // are the windows refitted. The status bar fails this cast and is toggled directly.
    auto* toolBar = qobject_cast<QToolBar*>(bar);
    if (toolBar && toolBar->orientation() == Qt::Vertical)
        FitWindowsAround(toggle);
    else
        toggle();
}

template <int BarId> bool TMDIApp::IsBarShown() const
{
    QWidget* bar = BarById(BarId);
    // Uses isHidden rather than isVisible, so a bar that was not hidden counts as shown even while
    // the frame itself is out of sight.
    return bar && !bar->isHidden();
}

namespace {

// Each entry holds a command id, its handler and its enabler, plus an optional fourth query on the
// application's state. The eight window-bar ids run from kCmActivateWatch to kCmActivateWatch + 7
// in the order written, so reordering these entries changes which window each button brings
// forward.
const ResponseEntry<TMDIApp> kApplicationResponses[] = {
    {kCmLoadProgram, &TMDIApp::CmLoadProgram, &TMDIApp::CeLoadProgram},
    {kCmReloadProgram, &TMDIApp::CmReloadProgram, &TMDIApp::CeReloadProgram},
    {kCmGo, &TMDIApp::CmRun<kRunGo>, &TMDIApp::CeRun},
    {kCmCome, &TMDIApp::CmRun<kRunCome>, &TMDIApp::CeRunInCode},
    {kCmTrace, &TMDIApp::CmRun<kRunTrace>, &TMDIApp::CeRun},
    {kCmStep, &TMDIApp::CmRun<kRunStep>, &TMDIApp::CeRun},
    {kCmReturn, &TMDIApp::CmRun<kRunReturn>, &TMDIApp::CeRun},
    {kCmForceBreak, &TMDIApp::CmRun<kRunForceBreak>, &TMDIApp::CeForceBreak},
    {kCmBreakpoint, &TMDIApp::CmRun<kRunBreakpoint>, &TMDIApp::CeRunInCode},
    {kCmWindowColours, &TMDIApp::CmWindowColours, nullptr},
    {kCmToolBarSettings, &TMDIApp::CmToolBarSettings, nullptr},
    {kCmDisplayFont, &TMDIApp::CmDisplayFont, nullptr},
    {kCmOptionSettings, &TMDIApp::CmOptionSettings, nullptr},
    {kCmResizeMode, &TMDIApp::CmResizeMode, nullptr, &TMDIApp::IsResizeMode},
    {kCmTraceEvents, &TMDIApp::CmSettingsDialog<CmdTraceEvent>, &TMDIApp::CeTargetStopped},
    {kCmEnvironmentSetup, &TMDIApp::CmEnvironmentSetup, nullptr},
    {kCmEmulationRom, &TMDIApp::CmSettingsDialog<CmdEmulationRom>, &TMDIApp::CeStoppedAndFree},
    {kCmCpuEnvironment, &TMDIApp::CmSettingsDialog<CmdCpuEnvironment>, &TMDIApp::CeStoppedAndFree},
    {kCmCacheFlush, &TMDIApp::CmSettingsDialog<CmdCacheFlush>, &TMDIApp::CeStoppedAndFree},
    {kCmHardwareBreak, &TMDIApp::CmHardwareBreak, &TMDIApp::CeHardwareBreak},
    {kCmHelpContents, &TMDIApp::CmHelpContents, nullptr},
    {kCmHelpKeyword, &TMDIApp::CmHelpKeyword, nullptr},
    {kCmAbout, &TMDIApp::CmAbout, nullptr},
    {kCmHints, &TMDIApp::CmHints, nullptr, &TMDIApp::AreHintsOnEntry},
    {kCmToolBarPosition, &TMDIApp::CmToolBarPosition, nullptr},
    {kCmWindowBarPosition, &TMDIApp::CmWindowBarPosition, nullptr},
    {kCmRestoreLayout1, &TMDIApp::CmRestoreLayout<SectionUser1>, nullptr},
    {kCmRestoreLayout2, &TMDIApp::CmRestoreLayout<SectionUser2>, nullptr},
    {kCmRestoreLayout3, &TMDIApp::CmRestoreLayout<SectionUser3>, nullptr},
    {kCmSaveLayout1, &TMDIApp::CmSaveLayout<SectionUser1>, nullptr},
    {kCmSaveLayout2, &TMDIApp::CmSaveLayout<SectionUser2>, nullptr},
    {kCmSaveLayout3, &TMDIApp::CmSaveLayout<SectionUser3>, nullptr},
    {kCmActivateWatch, &TMDIApp::CmActivate<KindWatch>, nullptr},
    {kCmActivateWatch + 1, &TMDIApp::CmActivate<KindMemory>, nullptr},
    {kCmActivateWatch + 2, &TMDIApp::CmActivate<KindRegister>, nullptr},
    {kCmActivateWatch + 3, &TMDIApp::CmActivate<KindStack>, nullptr},
    {kCmActivateWatch + 4, &TMDIApp::CmActivate<KindLocal>, nullptr},
    {kCmActivateWatch + 5, &TMDIApp::CmActivate<KindBacktrace>, nullptr},
    {kCmActivateWatch + 6, &TMDIApp::CmActivate<KindBreak>, nullptr},
    {kCmActivateWatch + 7, &TMDIApp::CmActivate<KindMemo>, nullptr},
    {kCmActivateHistory, &TMDIApp::CmActivate<KindHistory>, &TMDIApp::CeActivateHistory},
    {kCmActivateIo, &TMDIApp::CmActivate<KindIo>, nullptr},
    {kCmActivateCommand, &TMDIApp::CmActivate<KindCommand>, nullptr},
    {kCmActivateCode, &TMDIApp::CmActivateCode, nullptr},
    {kCmActivateCode1, &TMDIApp::CmActivate<KindCode1>, nullptr},
    {kCmStatusBarShown, &TMDIApp::CmToggleBar<kStatusBarId>, nullptr, &TMDIApp::IsBarShown<kStatusBarId>},
    {kCmToolBarShown, &TMDIApp::CmToggleBar<kToolBarId>, nullptr, &TMDIApp::IsBarShown<kToolBarId>},
    {kCmWindowBarShown, &TMDIApp::CmToggleBar<kWindowBarId>, nullptr, &TMDIApp::IsBarShown<kWindowBarId>},
    {kCmExit, &TMDIApp::CmExit, nullptr},
};

}   // namespace

bool TMDIApp::Find(CommandEvent& event)
{
    // The application's own table is searched first; only a command it does not answer goes on to
    // YWinApp::Find.
    return SearchResponseTable(*this, kApplicationResponses, event) || YWinApp::Find(event);
}

QWidget* TMDIApp::BarById(int id) const
{
    if (id == kToolBarId)
        return ToolBar;
    if (id == kWindowBarId)
        return WindowBar;
    return Frame ? Frame->statusBar() : nullptr;
}

void TMDIApp::CmWindowColours() { SetupColorDialog(Frame); }

void TMDIApp::CmToolBarSettings()
{
    // The tool bar is rebuilt only when the dialog answers IDOK and a tool bar exists.
    if (TCustomDialog(Frame) == IDOK && ToolBar)
        RebuildToolBar(ToolBar);
}

void TMDIApp::CmOptionSettings() { TOptDlg(Frame); }

void TMDIApp::CmResizeMode()
{
    // Flips between 0 and 1. Every window's resizeFlag is cleared in both directions.
    ResizeMode = 1 - ResizeMode;
    for (int kind = 0; kind < kDebugWindowCount; ++kind)
        WindowLayoutTable[kind].resizeFlag = 0;
}

bool TMDIApp::IsResizeMode() const { return ResizeMode != 0; }

// A Cancel in the exit question clears the wish again, so that a later
// exit does not start the setup program unasked.
void TMDIApp::CmEnvironmentSetup()
{
    char text[256];
    LoadStringResource(kStringSetupQuestion, text, sizeof text);
    if (ShowMessageBox(Frame, text, "VELDRIN", MB_OKCANCEL | MB_ICONINFORMATION | MB_TASKMODAL) != IDOK)
        return;
    // The request is set before closing so that the close can see it; a refused close clears the
    // flag again.
    SetExitRequested();
    if (Frame && !Frame->close())
        ExitRequestedFlag = 0;
}

// The break window's hardware-break dialog, with the break window's enabler.
static TBreakWindow* BreakWindow() { return dynamic_cast<TBreakWindow*>(DebugWindowTable[KindBreak]); }

void TMDIApp::CmHardwareBreak()
{
    // BreakWindow gives null when the break slot is empty or holds another type; the command then
    // does nothing and the enabler below answers false.
    if (TBreakWindow* window = BreakWindow())
        window->CmHwBreak();
}

bool TMDIApp::CeHardwareBreak() const
{
    const TBreakWindow* window = BreakWindow();
    return window && window->CeHwBreak();
}

bool TMDIApp::CeTargetStopped() const { return TargetStopped(); }

bool TMDIApp::CeStoppedAndFree() const { return !TargetRunningOrBusy(); }

void TMDIApp::CmHelpContents() { ShowHelpTopic(kHelpContentsContext); }

// The help has no keyword index: the search opens the contents.
void TMDIApp::CmHelpKeyword() { ShowHelpTopic(0); }

void TMDIApp::CmAbout() { TAboutDlg(Frame); }

// Anything other than kHintOnEnter becomes kHintOnEnter; kHintOnEnter becomes kHintWhilePressed.
void TMDIApp::CmHints() { HintMode = HintMode == kHintOnEnter ? kHintWhilePressed : kHintOnEnter; }

void TMDIApp::FitWindowsAround(const std::function<void()>& change)
{
    // The client size is taken before the change, and the layout is activated so that the new
    // client geometry is in effect before the windows are fitted from the old size to it. Nothing
    // is fitted until the windows have been created.
    const QSize before = LayoutClientSize();
    change();
    Frame->layout()->activate();
    if (WindowsCreatedFlag)
        FitWindowsToClient(before);
}

// Moves one bar to its other place; a hidden bar only changes its record.
void TMDIApp::ToggleBarPlace(uint32_t& atRight)
{
    // The record flips even when no bar exists yet. Both bars are placed again with their current
    // hidden state, so a hidden bar stays hidden at its new place.
    atRight = !atRight;
    if (Frame && ToolBar && WindowBar)
        FitWindowsAround([this] { PlaceBars(!ToolBar->isHidden(), !WindowBar->isHidden()); });
}

void TMDIApp::CmToolBarPosition() { ToggleBarPlace(ToolBarAtRight); }

void TMDIApp::CmWindowBarPosition() { ToggleBarPlace(WindowBarAtRight); }

void TMDIApp::CmActivateCode()
{
    // Clears the just-activated flag of the current code window before the code kind is activated.
    if (CurrentCodeWindow)
        CurrentCodeWindow->SelectionState &= ~kSelectJustActivated;
    ActivateFromWindowBar(KindCode);
}

void TMDIApp::CmExit()
{
    if (Frame)
        Frame->CloseWindow(0);
}

// No run command is allowed while the target runs or is busy, or while an inspect window chain is
// open; CeRunInCode also needs an active code window.
bool TMDIApp::CeRun() const { return !TargetRunningOrBusy() && InspectWindowChain == nullptr; }

bool TMDIApp::CeRunInCode() const { return CeRun() && CodeWindowActive(); }

bool TMDIApp::CeForceBreak() const
{
    // The enabler is const, but it sets the global flag that tells the tick the menus have
    // followed the run state.
    GuiIdleFlag = 1;
    return TargetRunningOrBusy();
}

// History activation stays disabled while the kTraceHistoryUnavailable bit is set.
bool TMDIApp::CeActivateHistory() const { return !(TraceHistoryFlags & kTraceHistoryUnavailable); }
