// Serving what the engine asks for after a resume: every UiRequestCode, and
// the find request's search over the window's lines.
#include <QClipboard>
#include <QGuiApplication>

#include "engine/handover.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/data_dialogs.h"
#include "shell/data_windows.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/mainwindow.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "shell/sjis_text.h"

namespace {

// When the engine's key code equals this value, OpenInspectAtCell leaves a1 and a2 untouched
// instead of converting them from cells to client pixels.
constexpr uint16_t kInspectCommandCode = 0x8100;
// Passed to FindString as its line limit: the largest positive 32-bit value.
constexpr uint32_t kFindAllLines = 0x7FFFFFFF;

// The command window while it is active, else the current code window.
TMainWindow* ActiveTextWindow()
{
    // The command window wins while it is active, even when a code window is current.
    if (ActiveWindowKind == KindCommand)
        return CommandWindow;
    return CurrentCodeWindow;
}

void UpdateListWindow(uint16_t kind)
{
    if (auto* window = dynamic_cast<TSubWindow*>(DebugWindowTable[kind]))
        window->Update(1);
}

void OpenInspectAtCell(TMainWindow& window)
{
    // Otherwise a1 and a2 are a column and a row in cells of `window`, so they are scaled by its
    // cell size and mapped through the current code window. For example, a1=3 and a2=2 with 8x16
    // cells give (24,32) before mapping. Without a visible code window, no inspect window opens.
    if (EngineInputMailbox.EngineKeyCode != kInspectCommandCode) {
        if (CurrentCodeWindow == nullptr || CurrentCodeWindow->IsIconic())
            return;
        QPoint cell(static_cast<int>(UiRequestArgs.a1) * window.CellWidth(),
                    static_cast<int>(UiRequestArgs.a2) * window.CellHeight());
        QPoint place = CurrentCodeWindow->MapToClientArea(cell);
        UiRequestArgs.a1 = static_cast<uintptr_t>(place.x());
        UiRequestArgs.a2 = static_cast<uintptr_t>(place.y());
    }
    if (MainFrameWindow)
        MainFrameWindow->OpenInspectWindow();
}

void ShowInTwinCodeWindow(TMainWindow& window)
{
    if (CurrentCodeWindow == nullptr || CurrentCodeWindow->Twin == nullptr)
        return;
    // When the current code window has the focus, its twin is only raised and the caret is shown
    // with no selection. Otherwise the twin is made current directly.
    if (FocusedTextWindow == CurrentCodeWindow) {
        // The twin becomes current when it gets the focus.
        CurrentCodeWindow->Twin->BringToTop();
        window.SelectionState = kSelectNone;
        ShowEngineCaret(window, true);
    } else {
        CurrentCodeWindow->Twin->MakeCurrent();
    }
}

void ShowWatchWindow()
{
    // Stored one above the active kind, so that zero can mean there is nothing to return to. A
    // stored 1 is cleared instead of activating the watch window.
    WatchReturnKind = static_cast<uint16_t>(ActiveWindowKind + 1);
    UpdateListWindow(KindWatch);
    if (WatchReturnKind == 1)
        WatchReturnKind = 0;   // it was active already
    else
        ActivateWindowKind(KindWatch);
}

void ShowKeyLegend()
{
    // Only from the command kind upward. For example, a1=2 gives 13 | 0x4000 = 0x400D.
    if (ActiveWindowKind >= KindCommand)
        KeyBarIndex = static_cast<uint16_t>((UiRequestArgs.a1 + 11) | 0x4000);
}

void CopyMessageToClipboard() { QGuiApplication::clipboard()->setText(SjisToQString(MessageBuffer)); }

void SetScrollPosition()
{
    // An a1 of zero selects the code window, and any other value selects the command window. a2 is
    // the new position.
    TMainWindow* window =
        UiRequestArgs.a1 == 0 ? static_cast<TMainWindow*>(CurrentCodeWindow) : static_cast<TMainWindow*>(CommandWindow);
    if (window)
        window->SetScrollPos(static_cast<int>(UiRequestArgs.a2), true);
}

void ActivateRequestedWindow()
{
    uint16_t kind = static_cast<uint16_t>(UiRequestArgs.a1);
    // The memory window still gets the address from a2 and a3 when it was already active.
    if (kind != ActiveWindowKind)
        ActivateWindowKind(kind);
    if (kind == KindMemory)
        if (auto* memory = dynamic_cast<TMemoryWindow*>(DebugWindowTable[KindMemory]))
            memory->ShowAddress(static_cast<uint32_t>(UiRequestArgs.a2), static_cast<uint32_t>(UiRequestArgs.a3));
}

// Requests 24 and 100 change the frame or its windows, which brings focus
// and activation messages; they are carried out once this service is over,
// so that those messages cannot resume the engine in the middle of it.
void ReloadSettings()
{
    UiRequestCode = 0;
    ReloadLayoutSectionLater(0x100);
}

void CloseFrame()
{
    UiRequestCode = 0;
    if (MainFrameWindow)
        MainFrameWindow->CloseWindow(0);
}

void ServeRequest(TMainWindow& window)
{
    // Each window that can be missing is checked before use. Codes without a case are ignored, and
    // the caller clears the code afterwards.
    switch (UiRequestCode) {
    case RequestInspect:
        OpenInspectAtCell(window);
        break;
    case RequestModuleList:
        ModuleDialog(&window);
        break;
    case RequestFind:
        if (TMainWindow* target = ActiveTextWindow())
            EngineFindRequest(*target);
        break;
    case RequestRefresh:
        RefreshDataWindowsWhenDue();
        break;
    case RequestBreakWindow:
        UpdateListWindow(KindBreak);
        break;
    case RequestTwinWindow:
        ShowInTwinCodeWindow(window);
        break;
    case RequestShowInTwin:
        if (CurrentCodeWindow)
            CurrentCodeWindow->AnswerShowInTwin();
        break;
    case RequestWatch:
        ShowWatchWindow();
        break;
    case RequestMessageBox:
        ShowEngineErrorBox();
        break;
    case RequestListDialog:
        if (CommandWindow)
            ShowHistSymList(*CommandWindow);
        break;
    case RequestKeyLegend:
        ShowKeyLegend();
        break;
    case RequestHelp:
        if (MainFrameWindow)
            MainFrameWindow->ShowHelpContext(static_cast<int>(UiRequestArgs.a1));
        break;
    case RequestPaste:
        if (CommandWindow)
            CommandWindow->Paste();
        break;
    case RequestPageCopy:
        if (TMainWindow* target = ActiveTextWindow())
            target->CmPageCopy();
        break;
    case RequestCycleWindows:
        CycleDebuggerWindow(static_cast<int>(UiRequestArgs.a1));
        break;
    case RequestSettingsDialog:
        TOptDlg(MainFrameWindow);
        break;
    case RequestCopyText:
        CopyMessageToClipboard();
        break;
    case RequestMaximize:
        ToggleMaximizeActive();
        break;
    case RequestResetFixModes:
        if (CurrentCodeWindow)
            CurrentCodeWindow->ResetFixModes();
        break;
    case RequestScrollPosition:
        SetScrollPosition();
        break;
    case RequestLineDialog:
        // Both the line dialog and the PC position need the code window to be the active kind as
        // well as a current code window.
        if (CodeWindowActive() && CurrentCodeWindow)
            CurrentCodeWindow->CmLineNumber();
        break;
    case RequestReloadSettings:
        ReloadSettings();
        break;
    case RequestPcPosition:
        if (CodeWindowActive() && CurrentCodeWindow)
            CurrentCodeWindow->CmPcPosition();
        break;
    case RequestHistory:
        UpdateListWindow(KindHistory);
        break;
    case RequestActivate:
        ActivateRequestedWindow();
        break;
    case RequestClose:
        CloseFrame();
        break;
    default:
        break;   // 5 is carried out with the painting; others mean nothing
    }
}

}   // namespace

void ShowEngineErrorBox()
{
    // Any answer other than IDOK clears FatalExitFlags.
    int answer = ShowMessageBox(MainFrameWindow, BoxTextStart(MessageBuffer), "VELDRIN ERROR",
                                MB_ICONEXCLAMATION | MB_TASKMODAL | MB_OK);
    if (answer != IDOK)
        FatalExitFlags = 0;
}

void HandleEngineRequest(TMainWindow& window)
{
    // Panes are painted before the request is served. The code is reset afterwards, so the next
    // resume starts with no request pending.
    PaintDirtyPanes(window);   // also carries out request 5
    ServeRequest(window);
    UiRequestCode = 0;
}

void EngineFindRequest(TVDWindow& window)
{
    UiRequestArgsRecord& args = UiRequestArgs;
    window.HitColumn = static_cast<uint16_t>(args.a4);
    window.PreviousHitLine = static_cast<uint32_t>(args.a5);
    // Bit 0 of FindFlags is set when bit 2 of a2 is clear; bit 0x8000 is passed through unchanged.
    // For example, a2=0x8000 gives FindFlags 0x8001.
    window.FindFlags = static_cast<uint16_t>(((args.a2 & 2) ? 0 : 1) | (args.a2 & 0x8000));
    // A search continues from the previous hit when bit 1 of a2 or bit 0x1000 of a1 is set.
    bool findNext = (args.a2 & 1) || (args.a1 & 0x1000);
    int found = window.FindString(findNext, static_cast<uint32_t>(args.a3), kFindAllLines);
    args.result[0] = static_cast<uintptr_t>(found);
    // a2 is rewritten from FindFlags as it stands after the search, using the inverse of the
    // mapping above.
    args.a2 = (window.FindFlags & 1) ? 0 : 2;
    // Lines are returned zero-based, and the hit as a start and end column. For example, HitLine
    // 5, HitColumn 4 and HitLength 3 give 4, 4 and 7.
    args.result[1] = window.HitLine - 1;
    args.result[2] = window.HitColumn;
    args.result[3] = static_cast<uintptr_t>(window.HitColumn) + window.HitLength;
}
