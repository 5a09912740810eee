// The code windows: construction, which of the two is current, their sizes,
// captions, and the keyboard following the engine's input mode.
#include "shell/codewindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/handover.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/command_ids.h"
#include "shell/engine_tick.h"

namespace {

constexpr const char* kCodeTitleJapanese = "\x83\x52\x81\x5B\x83\x68";   // コード
constexpr const char* kCodeTitleEnglish = "Code";
constexpr uint16_t kShowReasonStop = 0x1000;

const ResponseEntry<TCODEWindow> kCodeWindowResponses[] = {
    {kCmAddWatch, &TCODEWindow::CmWatch, &TCODEWindow::CeWatch},
    {kCmInspect, &TCODEWindow::CmInspect, &TCODEWindow::CeInspect},
    {kCmSourceDisasmSwitch, &TCODEWindow::CmDisplaySwitch, &TCODEWindow::CeDisplaySwitch},
    {kCmLineNumber, &TCODEWindow::CmLineNumber, &TCODEWindow::CeLineNumber},
    {kCmModule, &TCODEWindow::CmModule, &TCODEWindow::CeDisplaySwitch},
    {kCmCodeTop, &TCODEWindow::CmTop, &TCODEWindow::CeTopBottom},
    {kCmCodeBottom, &TCODEWindow::CmBottom, &TCODEWindow::CeTopBottom},
    {kCmCodePc, &TCODEWindow::CmPcPosition, &TCODEWindow::CePcPosition},
    {kCmFixFile, &TCODEWindow::CmFixFile, &TCODEWindow::CeFixFile, &TCODEWindow::IsFixedToFile},
    {kCmFixFunction, &TCODEWindow::CmFixFunction, &TCODEWindow::CeFixFunction, &TCODEWindow::IsFixedToFunction},
    {kCmFlip, &TCODEWindow::CmFlip, &TCODEWindow::CeFlip, &TCODEWindow::IsFlipping},
};

bool IsFirstCodeWindowTitle(const char* title)
{
    return std::strcmp(title, kCodeTitleJapanese) == 0 || std::strcmp(title, kCodeTitleEnglish) == 0;
}

}   // namespace

bool CodePaneShowsSource() { return CodePane.paneMode == kPaneSource; }

TCODEWindow::TCODEWindow(QMdiArea* parent, const char* title)
    : TMainWindow(parent, title)
{
    setObjectName(GetClassName());
    Kind = IsFirstCodeWindowTitle(title) ? KindCode : KindCode1;
    if (std::strcmp(title, kCodeTitleEnglish) == 0)
        JapaneseTextFlag = 0;   // the engine speaks English
    SetupLayout(0);
    Rows = Columns = 10;
}

bool TCODEWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kCodeWindowResponses, event) || TMainWindow::Find(event);
}

void TCODEWindow::Redraw()
{
    InvalidateAll();
    if (Twin)
        Twin->InvalidateAll();
}

void TCODEWindow::ExecuteEngine()
{
    TMainWindow::ExecuteEngine();
    // The keyboard follows the engine: out of code-cursor mode keys go to the
    // command line.
    if (!CodeCursorModeFlag && ActiveWindowKind != KindCommand)
        ActivateWindowKind(KindCommand);
}

// The code pane as it stands, so that the window can paint it while the
// other one is current.
void TCODEWindow::TakeSnapshot()
{
    size_t cells = static_cast<size_t>(Columns) * Rows;
    OwnTextCells.assign(cells, ' ');
    OwnAttributeCells.assign(cells, kAttrNormal);
    // The pane's rows only, should it be laid out for a smaller window.
    const int rows = std::min<int>(Rows, std::max(CodeSplitRow - 2, 0));
    CopyScreenRows(*this, OwnTextCells.data(), OwnAttributeCells.data(), 0, rows, Columns);
    // It goes on showing the pane's file or function, under that title; the
    // title waiting for the current window stays where it is.
    if (CodePaneTitle[0] == 0 || std::strcmp(Title, CodePaneTitle) == 0)
        return;
    std::snprintf(Title, sizeof Title, "%s", CodePaneTitle);
    ShowCaption();
}

void TCODEWindow::MakeCurrent()
{
    if (CurrentCodeWindow == this)
        return;
    TCODEWindow* old = CurrentCodeWindow;
    if (old) {
        SaveRestoreCodeView(&old->SavedView, 0);
        if (!old->IsIconic()) {
            ClearCurrentLineMarker();
            old->TakeSnapshot();
        }
    }
    CurrentCodeWindow = this;
    CodeWindowColumns = Columns;
    CodeSplitRow = static_cast<uint16_t>(Rows + 2);
    EngineInputMailbox.sender = Kind;
    LayoutScreenSplit(Kind);
    if (SavedView.valid)
        SaveRestoreCodeView(&SavedView, 1);
    RedrawEngineScreen();
    // The window shows the pane from now on, not its snapshot: a window that
    // was never current paints no engine cells until it has painted itself
    // whole once.
    InvalidateAll();
    // When the engine switches windows itself it repaints the old one.
    if (old && !old->IsIconic() && UiRequestCode != RequestTwinWindow)
        old->InvalidateAll();
    SetScrollPos(static_cast<int>(GetCodeScrollPos()), true);
}

void TCODEWindow::EvSetFocus()
{
    if (!(PendingErrorCode & 0x8000))
        MakeCurrent();
    TMainWindow::EvSetFocus();
}

void TCODEWindow::EvSize(uint16_t sizeType, const QSize& size)
{
    bool minimized = sizeType == SIZE_MINIMIZED || IsIconic();
    // A window that is not current takes the pane for its size, then hands
    // it back, keeping a snapshot laid out for its new size.
    TCODEWindow* previous = nullptr;
    if (!minimized && CurrentCodeWindow != this) {
        previous = CurrentCodeWindow;
        if (previous)
            SaveRestoreCodeView(&previous->SavedView, 0);
        CurrentCodeWindow = this;
        if (SavedView.valid)
            SaveRestoreCodeView(&SavedView, 1);
    }
    TMainWindow::EvSize(sizeType, size);
    if (!minimized) {
        size_t cells = static_cast<size_t>(Columns) * Rows;
        OwnTextCells.assign(cells, ' ');
        OwnAttributeCells.assign(cells, kAttrNormal);
        if (previous)
            previous->MakeCurrent();
    }
    if (CurrentCodeWindow == this && IsIconic() && Twin && !Twin->IsIconic())
        Twin->BringToTop();
}

void TCODEWindow::SetCaption()
{
    if (CodePaneTitlePtr) {
        std::strncpy(Title, CodePaneTitlePtr, sizeof Title - 1);
        CodePaneTitlePtr = nullptr;
    }
    ShowCaption();
}

void TCODEWindow::ShowCaption()
{
    std::string caption = Title;
    if (FixMode >= 1 && FixMode <= 3)
        caption += CaptionSuffix;
    if (Kind == KindCode1)
        caption += "-1";
    YMDIChild::SetCaption(caption.c_str());
}

void TCODEWindow::AnswerShowInTwin()
{
    UiRequestArgsRecord& args = UiRequestArgs;
    args.a4 = 0;
    if (Twin == nullptr || Twin->IsIconic())
        return;
    if (IsIconic()) {
        args.a4 = 1;
        return;
    }
    switch (FixMode & 0x7FFF) {
    case 3:   // flip: every change of file, and every step, goes to the other window
        args.a4 = args.a2 != kShowReasonStop && (args.a1 || args.a2) ? 1 : 0;
        break;
    case 1:
    case 2: {
        uint32_t address = static_cast<uint32_t>(args.a3);
        bool inside = address - FixedRangeStart < FixedRangeSize;
        bool twinOfFixed = FixMode & 0x8000;
        args.a4 = inside == twinOfFixed ? 1 : 0;
        break;
    }
    default:
        break;
    }
}

void TCODEWindow::ResetFixModes()
{
    FixMode = 0;
    if (Twin == nullptr)
        return;
    Twin->SavedView.valid = 0;
    Twin->FixMode = 0;
    // Its view went with the program that it showed (the request comes after
    // a load): it shows the pane as it stands now.
    if (!Twin->IsIconic())
        Twin->TakeSnapshot();
    Twin->InvalidateAll();
}

void TCODEWindow::EvDestroy()
{
    if (Kind == KindCode) {
        KillTimer(kEngineTickTimerId);
        TimerRunning = 0;
        ListenForTargetStops(false);
    }
    if (Twin && Twin->Twin == this)
        Twin->Twin = nullptr;
    TMainWindow::EvDestroy();
}
