/*
 * Shows the engine's watch list one line per entry or member and carries out the watch commands on
 * it. GetLine and CursorLineText fetch line text with GetWatchLineText, and Update refills the
 * list and stores its line count in TotalLines. Commands arrive through the response table or the
 * keys. Each checks that the target is stopped, then hands text to the engine (HandTextToEngine)
 * or runs an engine action. Afterwards it calls Update so the lines match the engine again.
 * CursorText holds the cursor line: the enablers refresh it, and CmCancel reads the entry number
 * from it.
 */
#include "shell/watch_window.h"

#include <cstring>

#include "engine/code_events.h"
#include "engine/handover.h"
#include "platform/system/beep.h"
#include "program/watch_list.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/data_dialogs.h"
#include "shell/data_window_actions.h"
#include "shell/engine_tick.h"
#include "shell/mainwindow.h"
#include "shell/message_boxes.h"
#include "shell/response_table.h"
#include "target/memory_layer.h"

namespace {

// A watch line's number column: the entry number and "|".
constexpr int kNumberColumn = 3;

// Each row pairs a command id with its handler and enabler; Find searches this table before the
// base class, and the four ids from kCmWatchFirst are cancel, cancel all, add and elements in that
// order.
const ResponseEntry<TWatchWindow> kWatchWindowResponses[] = {
    {kCmAddWatch, &TWatchWindow::CmWatch, &TWatchWindow::CeWatch},
    {kCmInspect, &TWatchWindow::CmInspect, &TWatchWindow::CeInspect},
    {kCmWatchFirst, &TWatchWindow::CmCancel, &TWatchWindow::CeCancel},
    {kCmWatchFirst + 1, &TWatchWindow::CmCancelAll, &TWatchWindow::CeCancelAll},
    {kCmWatchFirst + 2, &TWatchWindow::CmAdd, &TWatchWindow::CeAdd},
    {kCmWatchFirst + 3, &TWatchWindow::CmElements, &TWatchWindow::CeElements},
};

bool HaveEntries() { return WatchCount > 0; }

// The entries text is either the two-character entry number from the cursor line or "*" for every
// entry.
void Cancel(const char* entries) { RunEngineAction(entries, ActionWatchDelete); }

}   // namespace

void InspectFromList(TSubWindow& window, const char* expression)
{
    // One cell in from the left, at the top of the row under the cursor: with CursorRow 2 and
    // cells 16 pixels high, y is 48 before mapping to client coordinates.
    const QPoint below(window.CellWidth(), (window.CursorRow + 1) * window.CellHeight());
    const QPoint place = window.MapToClientArea(below);
    // The place is stored in UiRequestArgs before the text is handed over.
    UiRequestArgs.a1 = static_cast<uintptr_t>(place.x());
    UiRequestArgs.a2 = static_cast<uintptr_t>(place.y());
    HandTextToEngine(expression, kCodeInspectText);
}

// The engine takes the text to watch from the typed-text buffer.
void WatchFromList(const char* expression) { HandTextToEngine(expression, kCodeAddWatch); }

bool HasExpandMark(const char* text)
{
    // Leading blanks are skipped, so "  +x" yields '+'.
    text += std::strspn(text, " ");
    return *text == '+' || *text == '-';
}

TWatchWindow::TWatchWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindWatch)
{
    setObjectName(GetClassName());
}

bool TWatchWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kWatchWindowResponses, event) || TSubWindow::Find(event);
}

int TWatchWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    // When the base class filled the buffer itself, the line is an ordinary one.
    if (TSubWindow::GetLine(row, line, buffer, size))
        return kLineNormal;
    const bool cursor = row == CursorRow;
    char work[kLineWorkSize];
    // The cursor row is built straight into CursorText, so CursorText keeps the text as drawn.
    char* text = cursor ? CursorText : work;
    GetWatchLineText(text, static_cast<int16_t>(line), kLineWorkSize);
    CopyLineText(buffer, size, text);
    return cursor ? kLineCursor : kLineNormal;
}

void TWatchWindow::Update(int)
{
    // Values shown while the target runs are read afresh.
    if (!TargetStopped())
        EmptyTargetReadCache();
    // FillWatchList's return value becomes the line count that the cursor checks and enablers
    // compare against.
    TotalLines = FillWatchList();
    // A watch was just added: the cursor goes to the last line.
    if (WatchReturnKind != 0 && TotalLines != 0) {
        SavedTopLine = 0;
        SavedCursorRow = static_cast<uint16_t>(TotalLines);
    }
    // The base class is always given 1, whatever value was passed in.
    TSubWindow::Update(1);
}

const char* TWatchWindow::CursorLineText() const
{
    // Cleared first, so a cursor past the last line reads as empty, and OnMemberLine and
    // OnEntryLine are then both false.
    CursorText[0] = 0;
    if (CursorLineNumber() < TotalLines)
        GetWatchLineText(CursorText, static_cast<int16_t>(CursorLineNumber()), sizeof CursorText);
    return CursorText;
}

bool TWatchWindow::OnMemberLine() const
{
    const char* text = CursorLineText();
    // A blank second character marks a member line; any other non-empty line is an entry line,
    // whose first two characters hold its number.
    return text[0] != 0 && text[1] == ' ';
}

bool TWatchWindow::OnEntryLine() const
{
    const char* text = CursorLineText();
    return text[0] != 0 && text[1] != ' ';
}

void TWatchWindow::ActivateRow(uint16_t keys, const QPoint& point)
{
    if (!RequireTargetStopped())
        return;
    TSubWindow::ActivateRow(keys, point);
    // The list is refilled only when GetWatchLineFlags(1, line) returns 1 for the cursor line
    // after activation.
    if (CursorLineNumber() < TotalLines && GetWatchLineFlags(1, static_cast<int16_t>(CursorLineNumber())) == 1)
        Update(1);
}

void TWatchWindow::CmElements() { ActivateRow(kActivateFromKeyboard, QPoint()); }

bool TWatchWindow::CursorExpression(bool offered, char* out, int size)
{
    if (!RequireTargetStopped())
        return false;
    if (!offered) {
        SystemBeep();
        return false;
    }
    // ORing kExpressionOf into the line number asks for the line's expression rather than its
    // shown text.
    GetWatchLineText(out, static_cast<int16_t>(CursorLineNumber() | kExpressionOf), static_cast<std::size_t>(size));
    return true;
}

void TWatchWindow::CmInspect()
{
    char expression[kLineWorkSize];
    if (CursorExpression(HaveEntries() && CursorLineNumber() < TotalLines, expression, sizeof expression))
        InspectFromList(*this, expression);
}

void TWatchWindow::CmWatch()
{
    char expression[kLineWorkSize];
    if (CursorExpression(CeWatch(), expression, sizeof expression))
        WatchFromList(expression);
}

// Asks again for as long as the engine refuses the expression given.
void TWatchWindow::CmAdd()
{
    if (!RequireTargetStopped())
        return;
    if (WatchCount >= static_cast<int16_t>(kWatchEntries)) {
        SystemBeep();
        return;
    }
    // EngineErrorWord is cleared before each try, so a nonzero value after the engine has run
    // means this text was refused; an empty answer from the dialog ends the loop.
    do {
        char text[kLineWorkSize];
        InsWatchString(this, 0, text);
        if (text[0] == 0)
            return;
        EngineErrorWord = 0;
        WatchFromList(text);
        // The text window's run, not the code window's: that one would hand the
        // keyboard to the command line.
        if (CurrentCodeWindow)
            CurrentCodeWindow->TMainWindow::ExecuteEngine();
    } while (EngineErrorWord != 0);
    EndStatusMessage();
}

void TWatchWindow::CmCancel()
{
    if (!RequireTargetStopped())
        return;
    if (!HaveEntries() || !OnEntryLine()) {
        SystemBeep();
        return;
    }
    // OnEntryLine has just refreshed CursorText, so for "12|..." this sends "12".
    const char number[3] = {CursorText[0], CursorText[1], 0};
    Cancel(number);
    Update(1);
}

void TWatchWindow::CmCancelAll()
{
    if (!RequireTargetStopped())
        return;
    if (!HaveEntries()) {
        SystemBeep();
        return;
    }
    Cancel("*");
    Update(1);
}

bool TWatchWindow::CeInspect() const { return HaveEntries() && TargetStopped(); }

bool TWatchWindow::CeWatch() const
{
    // Watching a member adds an entry, so at least one entry must exist and there must be room for
    // one more.
    return OnMemberLine() && WatchCount >= 1 && WatchCount < static_cast<int16_t>(kWatchEntries) && TargetStopped();
}

bool TWatchWindow::CeElements() const
{
    // The length test keeps CursorText + 3 inside the string, and CursorLineText refreshes
    // CursorText before the mark is read: "12|+s" qualifies.
    return HaveEntries() && TargetStopped() && std::strlen(CursorLineText()) > kNumberColumn &&
        HasExpandMark(CursorText + kNumberColumn);
}

bool TWatchWindow::CeAdd() const { return WatchCount < static_cast<int16_t>(kWatchEntries) && TargetStopped(); }

bool TWatchWindow::CeCancel() const { return TargetStopped() && OnEntryLine() && HaveEntries(); }
bool TWatchWindow::CeCancelAll() const { return TargetStopped() && HaveEntries(); }
