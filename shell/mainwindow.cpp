// The text-screen window: creation, size, focus, activation, the line
// source of its find and selection, and its own commands.
#include <cstring>

#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/combo_history.h"
#include "shell/mainwindow.h"
#include "target/run_control.h"

TCMDWindow* CommandWindow;
TCODEWindow* CurrentCodeWindow;
TMainWindow* FocusedTextWindow;

namespace {

constexpr uint16_t kMaxWindowRows = 78;
constexpr uint16_t kMaxWindowColumns = 200;
constexpr uint16_t kScrollLineDown = 0x8002, kScrollLineUp = 0x8004;

const ResponseEntry<TMainWindow> kMainWindowResponses[] = {
    {kCmFind, &TMainWindow::CmFind, &TMainWindow::CeFind},
    {kCmFindNext, &TMainWindow::CmFindNext, &TMainWindow::CeFindNext},
};

}   // namespace

bool TargetStopped() { return !(RunState & 1); }
bool TargetRunningOrBusy() { return !TargetStopped() || (EngineWaitState & 8); }

// The redraw uses the option text buffer as its scratch, so the buffer's
// text (a hand-over in progress) is kept.
void RedrawEngineScreen()
{
    static char saved[kEngineOptionTextSize];
    std::memcpy(saved, EngineOptionText, sizeof saved);
    RunEngineAction("", ActionRefresh);
    std::memcpy(EngineOptionText, saved, sizeof saved);
}

TMainWindow::TMainWindow(QMdiArea* parent, const char* title)
    : TVDWindow(parent, title)
{
    Attr.Style |= WS_VSCROLL;
}

TMainWindow::~TMainWindow()
{
    if (FocusedTextWindow == this)
        FocusedTextWindow = nullptr;
}

bool TMainWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kMainWindowResponses, event) || TVDWindow::Find(event);
}

int TMainWindow::GetLine(int, uint32_t line, char* out)
{
    return FetchEngineLineText(line, out) == 0xFFFF ? kLineEnd : 0;
}

int TMainWindow::GetLineText(int row)
{
    CopyScreenRows(*this, LineScratchText, LineScratchAttributes, row, row + 1, 0);
    return static_cast<int>(strnlen(reinterpret_cast<const char*>(LineScratchText), kLineScratchSize));
}

void TMainWindow::SendInternalCode(uint16_t code)
{
    EngineInputMailbox.EngineKeyCode = code;
    EngineInputMailbox.sender = Kind;
    ExecuteEngine();
}

// Ctrl is held for these keys only: afterwards the keys have the keyboard's
// own modifiers again, so that the key legend follows the keys. They are
// posted as typed keys are, behind any the engine has not taken yet.
void TMainWindow::SendCtrlKeys(const char* letters)
{
    const uint16_t keyboard = EngineInputMailbox.KeyModifierBits;
    for (const char* letter = letters; *letter; ++letter) {
        PostKeyModifiers(kModCtrl);
        PostTypedKey(static_cast<uint8_t>(*letter), 0);
        ExecuteEngine();
    }
    PostKeyModifiers(keyboard);
}

// The engine scrolls the window's pane by one line; the rows next to the
// edge are repainted when it did. 1 when it scrolled.
int TMainWindow::ScrollOneLine(uint16_t code)
{
    LineScrollFlag = 0x8000;
    SendInternalCode(code);
    LineScrollFlag &= 1;
    if (!LineScrollFlag)
        return 0;
    if (code == kScrollLineUp)
        TVDWindow::ScrollLineUp();
    else
        TVDWindow::ScrollLineDown();
    return 1;
}

int TMainWindow::ScrollLineUp() { return ScrollOneLine(kScrollLineUp); }
int TMainWindow::ScrollLineDown() { return ScrollOneLine(kScrollLineDown); }

uint16_t TMainWindow::MinClientHeight() const { return static_cast<uint16_t>(2 * CellHeight()); }

void TMainWindow::EvCreate()
{
    SetScrollRange(0, 1000, false);
    setMinimumHeight(MinClientHeight());
}

void TMainWindow::EvSize(uint16_t sizeType, const QSize& size)
{
    Sizing = 1;
    TVDWindow::EvSize(sizeType, size);
    Sizing = 0;
    if (sizeType == SIZE_MINIMIZED || IsIconic())
        return;
    if (Rows > kMaxWindowRows)
        Rows = kMaxWindowRows;
    if (Columns > kMaxWindowColumns)
        Columns = kMaxWindowColumns;
    if (IsCodeWindow()) {
        CodeWindowColumns = Columns;
        CodeSplitRow = static_cast<uint16_t>(Rows + 2);
    } else {
        CommandWindowColumns = Columns;
        CommandWindowRows = Rows;
    }
    ShowScrollBar(true);
    LayoutScreenSplit(Kind);
    EngineInputMailbox.sender = Kind;
    RedrawEngineScreen();
    InvalidateAll();
}

// Keys in a code window move the code cursor, keys in the command window
// edit the command line: the engine's mode follows the window.
void TMainWindow::SwitchCursorMode()
{
    if ((CodeCursorModeFlag != 0) == IsCodeWindow())
        return;
    ToggleCodeCursorMode();
    ExecuteEngine();
}

void TMainWindow::EvSetFocus()
{
    if (PendingErrorCode & 0x8000)
        return;
    WaitWhileTargetRuns();
    SwitchCursorMode();
    FocusedTextWindow = this;
    CreateEngineCaret();
}

// A solid caret of one cell at the engine's text cursor.
void TMainWindow::CreateEngineCaret()
{
    CreateCaret(CellWidth(), CellHeight());
    CaretColumnShown = CaretRowShown = 0xFFFF;
    CaretVisibleFlag = 0;
    PlaceEngineCaret(*this);
    ShowEngineCaret(*this, true);
}

// The caret is one cell: with the window's focus it is made again in the
// new cell size, not only when the focus next comes back.
void TMainWindow::SetFont(const LogFont& logFont)
{
    TVDWindow::SetFont(logFont);
    if (FocusedTextWindow == this) {
        DestroyCaret();
        CreateEngineCaret();
    }
}

void TMainWindow::EvMDIActivate(bool active)
{
    WaitWhileTargetRuns();
    if (active)
        SwitchCursorMode();
    TVDWindow::EvMDIActivate(active);
}

void TMainWindow::EvKillFocus()
{
    DestroyCaret();
    CaretVisibleFlag = 0;
    if (FocusedTextWindow == this)
        FocusedTextWindow = nullptr;
}

void TMainWindow::EvDestroy()
{
    if (FocusedTextWindow == this)
        FocusedTextWindow = nullptr;
    if (reinterpret_cast<TMainWindow*>(CommandWindow) == this)
        CommandWindow = nullptr;
    if (reinterpret_cast<TMainWindow*>(CurrentCodeWindow) == this)
        CurrentCodeWindow = nullptr;
    TVDWindow::EvDestroy();
}

void TMainWindow::EvLButtonDown(uint16_t modKeys, const QPoint& point)
{
    ShowEngineCaret(*this, false);
    TVDWindow::EvLButtonDown(modKeys, point);
}

void TMainWindow::EvLButtonUp(uint16_t modKeys, const QPoint& point)
{
    TVDWindow::EvLButtonUp(modKeys, point);
    ShowEngineCaret(*this, true);
}

void TMainWindow::CmFind()
{
    if (RequireTargetStopped())
        SendCtrlKeys("\x11\x06");   // Ctrl+Q Ctrl+F
}

void TMainWindow::CmFindNext()
{
    if (RequireTargetStopped())
        SendCtrlKeys("\x0C");   // Ctrl+L
}

bool TMainWindow::CeFind() const { return !TargetRunningOrBusy(); }

bool TMainWindow::CeFindNext() const { return !CurrentHistoryText(FindHistory).empty() && !TargetRunningOrBusy(); }

bool EngineResumable() { return PendingErrorCode == 0 && UiRequestCode == 0; }
