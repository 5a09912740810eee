/*
 * Runs the memo editor and its MDI window: TEditMemo is a YEditFile that reads and saves the memo
 * file and handles the debugger's window and run keys, WordStar-style control keys and a text
 * search. Each key press goes first to KeyDown, which lets the window see any Ctrl key before its
 * own key switch, then to the Ctrl-letter table, and only then to the base editor. Find and Find
 * Next copy their text into the fixed SearchText buffer, and Search runs it through the document's
 * find with the direction and case bits of SearchFlags. TMemoWindow hosts the editor, forwards
 * commands and CanClose to it first, and gives it the window's font and record colours. While a
 * program loads, mouse presses and context menus are swallowed.
 */
#include "shell/memo_window.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <cstring>

#include "engine/lineeditor.h"
#include "platform/system/beep.h"
#include "platform/system/string_resource.h"
#include "program/load_command.h"
#include "shell/codewindow.h"
#include "shell/combo_history.h"
#include "shell/command_ids.h"
#include "shell/data_dialogs.h"
#include "shell/menus.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "shell/virtual_keys.h"

namespace {

// LoadProgressState value during which mouse presses and the context menu are swallowed.
constexpr uint16_t kLoadRunning = 2;
// String resource ids for the question asked at close and for the F3 failure report.
constexpr unsigned kStringMemoNotSaved = 2396;
constexpr unsigned kStringMemoSaveFailed = 2397;

// Exactly this one of Ctrl, Alt and Shift is held.
bool HeldAlone(Qt::KeyboardModifiers held, Qt::KeyboardModifier modifier)
{
    // Only the three modifiers are compared, so a keypad or Meta flag does not matter, while
    // Ctrl+Shift gives Ctrl|Shift, which is not Ctrl alone.
    return (held & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == modifier;
}

}   // namespace

// When the memo file is unavailable no name is passed, and CanClose and SaveOrReport skip the save
// whenever FileName() is empty.
TEditMemo::TEditMemo()
    : YEditFile(nullptr, 0, nullptr, 0, 0, 0, 0, IsMemoFileUnavailable() ? nullptr : kMemoFileName)
{
    // Without wrapping each text block is one screen row, so the block arithmetic of MoveLines and
    // PageRows matches what is shown.
    setLineWrapMode(NoWrap);
    setFrameShape(NoFrame);
    // DefaultContextMenu makes Qt call the contextMenuEvent override below, which hands right
    // clicks to the window.
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

// Null when the parent is not a TMemoWindow; every caller checks for it.
TMemoWindow* TEditMemo::Window() const { return dynamic_cast<TMemoWindow*>(parentWidget()); }

// Closing goes ahead without a question when the text is unchanged, has no file name or saves;
// otherwise the OK/Cancel box defaults to Cancel, and only OK closes with the text unsaved.
bool TEditMemo::CanClose()
{
    if (!IsModified() || FileName().empty() || Save())
        return true;
    char text[512];
    LoadStringResource(kStringMemoNotSaved, text, sizeof text);
    return ShowMessageBox(this, text, "VELDRIN", MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_TASKMODAL) ==
        IDOK;
}

// Unlike CanClose, this saves even unmodified text and never blocks anything; a failure only shows
// the box.
void TEditMemo::SaveOrReport()
{
    if (FileName().empty() || Save())
        return;
    char text[512];
    LoadStringResource(kStringMemoSaveFailed, text, sizeof text);
    ShowMessageBox(this, text, "VELDRIN ERROR", MB_OK | MB_ICONEXCLAMATION);
}

// The memo's own three commands are tried first; any other id falls through to YEditFile::Find.
bool TEditMemo::Find(CommandEvent& event)
{
    static const ResponseEntry<TEditMemo> kResponses[] = {
        {kCmPaste, &TEditMemo::CmPaste, &TEditMemo::CePaste},
        {kCmFind, &TEditMemo::CmFind, nullptr},
        {kCmFindNext, &TEditMemo::CmFindNext, &TEditMemo::CeFindNext},
    };
    return SearchResponseTable(*this, kResponses, event) || YEditFile::Find(event);
}

// Paste is enabled only when the clipboard holds text; a null mime data disables it.
bool TEditMemo::CePaste() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// The dialog shows the memo's direction through the window's find flags.
void TEditMemo::CmFind()
{
    TMemoWindow* window = Window();
    if (!window)
        return;
    // Only the forward bit goes to the dialog and back, so the match-case bit is kept: SearchFlags
    // 5 (forward and match case) with the direction turned around in the dialog becomes (5 & ~1) |
    // 0 = 4, a backward case-sensitive search.
    window->FindFlags = SearchFlags & kSearchForward;
    std::string text;
    if (FindDialog(*window, text) != IDOK)
        return;
    SearchFlags = static_cast<uint16_t>((SearchFlags & ~kSearchForward) | (window->FindFlags & kSearchForward));
    // Clipped to 29 bytes, so with the terminator that memcpy copies as size()+1 it fits the
    // 30-byte SearchText.
    std::string clipped = ClipSjisText(text, kSearchTextSize - 1);
    std::memcpy(SearchText, clipped.c_str(), clipped.size() + 1);
    Search();
}

// A history entry longer than the search text is cut, a double-byte
// character kept whole.
void TEditMemo::CmFindNext()
{
    // Direction and case stay as the last CmFind left them; only the text is taken from the
    // history.
    std::string clipped = ClipSjisText(CurrentHistoryText(FindHistory), kSearchTextSize - 1);
    std::memcpy(SearchText, clipped.c_str(), clipped.size() + 1);
    Search();
}

// Find Next needs a history and a non-empty current entry in it.
bool TEditMemo::CeFindNext() const { return FindHistory && !CurrentHistoryText(FindHistory).empty(); }

bool TEditMemo::Search()
{
    QTextDocument::FindFlags flags;
    // A clear forward bit maps to FindBackward, and the match-case bit maps to
    // FindCaseSensitively.
    if (!(SearchFlags & kSearchForward))
        flags |= QTextDocument::FindBackward;
    if (SearchFlags & kSearchMatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    // An empty SearchText beeps without searching; a hit is selected by the editor's find.
    if (SearchText[0] && find(SjisToQString(SearchText), flags))
        return true;
    SystemBeep();
    return false;
}

void TEditMemo::keyPressEvent(QKeyEvent* event)
{
    InputMessageScope scope(event->modifiers());
    uint16_t key = VirtualKeyFromQt(event->key());
    uint16_t modifiers = ModifierStateOf(event->modifiers());
    // Shift does not matter here; Alt together with Ctrl does not count as Alt alone.
    bool altAlone = (modifiers & (kModAlt | kModCtrl)) == kModAlt;
    // Alt keys are the menu's, except Alt+F6 and Alt+F10.
    bool keyDown = !altAlone || key == VK_F6 || key == VK_F10;
    // A key that KeyDown takes never reaches the WordStar table or the base editor.
    if (keyDown && KeyDown(key, modifiers))
        return;
    // Ctrl letters not in the table (for example Ctrl+A) fall through to the editor's own
    // handling.
    if (HeldAlone(event->modifiers(), Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z &&
        ControlCharacter(event->key()))
        return;
    // Escape posts the force break and still reaches the editor.
    if (key == VK_ESCAPE && modifiers == 0)
        PostRunCommand(kRunForceBreak);
    YEditFile::keyPressEvent(event);
}

bool TEditMemo::KeyDown(uint16_t key, uint16_t modifiers)
{
    TMemoWindow* window = Window();
    if (!window)
        return false;
    // With Ctrl held the window's key handler sees the key first; kModUsedUp means it took the
    // key, and Ctrl+Delete then clears the whole text.
    if (modifiers & kModCtrl) {
        window->EvKeyDown(key, 1, 0);
        if (window->ModifierState == kModUsedUp)
            return true;
        if (key == VK_DELETE) {
            CmEditClearAll();
            return true;
        }
    }
    bool ctrl = modifiers & kModCtrl;
    // The switch sees keys with or without Ctrl: F4 finds while Ctrl+F4 finds the next hit, and
    // Alt+F6 comes here only to fall through to the editor.
    switch (key) {
    case VK_F3:
        SaveOrReport();
        return true;
    case VK_CLEAR:
    case VK_HOME:
        // Home and Clear are used up even when no code window exists.
        if (CurrentCodeWindow)
            ActivateWindowKind(CurrentCodeWindow->Kind);
        return true;
    case VK_F1:
        ToggleMaximizeActive();
        return true;
    case VK_F2:
        // The direction follows Ctrl, so Ctrl+F2 is Ctrl+B and plain F2 is Ctrl+O.
        CycleDebuggerWindow(ctrl);
        return true;
    case VK_F4:
        ctrl ? CmFindNext() : CmFind();
        return true;
    case VK_F5:
        PostRunCommand(kRunGo);
        return true;
    case VK_F8:
        PostRunCommand(kRunTrace);
        return true;
    case VK_F10:
        // Alt+F10 passes a right-button press at the window origin; F10 alone or with Ctrl posts a
        // step.
        if (modifiers & kModAlt)
            window->EvRButtonDown(0, QPoint(0, 0));
        else
            PostRunCommand(kRunStep);
        return true;
    default:
        return false;
    }
}

// Each letter handled here, including those that do nothing, returns true so the editor never
// inserts it.
bool TEditMemo::ControlCharacter(int letter)
{
    switch (letter) {
    case Qt::Key_C:
        MoveLines(PageRows(), true);
        return true;
    case Qt::Key_R:
        MoveLines(-PageRows(), true);
        return true;
    case Qt::Key_E:
        MoveLines(-1, false);
        return true;
    case Qt::Key_X:
        MoveLines(1, false);
        return true;
    case Qt::Key_S:
        MoveCharacter(false);
        return true;
    case Qt::Key_D:
        MoveCharacter(true);
        return true;
    case Qt::Key_F:
        CmFind();
        return true;
    case Qt::Key_L:
        CmFindNext();
        return true;
    case Qt::Key_B:
        CycleDebuggerWindow(1);
        return true;
    case Qt::Key_O:
        CycleDebuggerWindow(0);
        return true;
    case Qt::Key_Q:
        // Ctrl+Q is used up with no action.
        return true;
    default:
        return false;
    }
}

int TEditMemo::PageRows() const
{
    // The page is one row less than the viewport holds, so one line stays in view: 400 px at 16 px
    // spacing gives 25 rows and a page of 24. A viewport of fewer than two rows still moves one
    // line, and the max with 1 avoids a division by zero.
    int rows = viewport()->height() / std::max(fontMetrics().lineSpacing(), 1);
    return rows >= 2 ? rows - 1 : 1;
}

// Keeps the column as far as the new line is long; the selection goes.
void TEditMemo::MoveLines(int lines, bool scroll)
{
    QTextCursor cursor = textCursor();
    int column = cursor.positionInBlock();
    int last = document()->blockCount() - 1;
    // The target block is clamped to the document, so a page down near the end stops on the last
    // line.
    int target = std::clamp(cursor.blockNumber() + lines, 0, last);
    QTextBlock block = document()->findBlockByNumber(target);
    // block.length() counts the block separator, so length()-1 is the end of the line: column 10
    // moved onto "abc" (length 4) lands after the 'c'.
    cursor.setPosition(block.position() + std::min(column, block.length() - 1));
    setTextCursor(cursor);
    // Page moves also shift the scroll bar by the same count.
    if (scroll)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
}

// The document keeps a line end as one character, so a move over it is
// the move over the file's CR LF.
void TEditMemo::MoveCharacter(bool forward)
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter);
    setTextCursor(cursor);
}

void TEditMemo::TakeWindowFont()
{
    // Nothing changes when the window has no font of its own.
    if (TMemoWindow* window = Window(); window && window->Font)
        setFont(*window->Font);
}

void TEditMemo::focusInEvent(QFocusEvent* event)
{
    // The font is taken again on every focus, before the base handler runs.
    TakeWindowFont();
    YEditFile::focusInEvent(event);
}

// While a program loads, a click neither activates the memo nor places the
// caret.
void TEditMemo::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from reaching the parent window as well.
    if (LoadProgressState == kLoadRunning)
        return event->accept();
    YEditFile::mousePressEvent(event);
}

void TEditMemo::contextMenuEvent(QContextMenuEvent* event)
{
    if (LoadProgressState == kLoadRunning)
        return event->accept();
    // The editor's own menu is never shown; the window gets a right-button press at the click
    // position.
    if (TMemoWindow* window = Window())
        window->EvRButtonDown(MK_RBUTTON, event->pos());
}

void TEditMemo::paintEvent(QPaintEvent* event)
{
    // Checked before every paint; the BrushColour cache makes this cheap while nothing has
    // changed.
    UseRecordColours();
    YEditFile::paintEvent(event);
}

// The editor takes the memo record's colours again whenever its background
// has changed (the colour dialog).
void TEditMemo::UseRecordColours()
{
    TMemoWindow* window = Window();
    if (!window || !window->Layout)
        return;
    // Colour(0) is the background and Colour(1) the text; only the background is compared, and
    // HasBrush forces the first pass.
    COLORREF background = window->Colour(0);
    if (HasBrush && background == BrushColour)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ToQColor(background));
    colours.setColor(QPalette::Text, ToQColor(window->Colour(1)));
    setPalette(colours);
    BrushColour = background;
    HasBrush = true;
}

TMemoWindow::TMemoWindow(QMdiArea* parent, const char* title, TEditMemo* editor)
    : TVDWindow(parent, title, editor ? editor : new TEditMemo)
    , Editor(findChild<TEditMemo*>())
{
    Kind = KindMemo;
    // The focus proxy sends the window's focus to the editor, whose focusInEvent then takes the
    // font.
    setFocusProxy(Editor);
    SetupLayout(0);
}

void TMemoWindow::EvCreate()
{
    // Drawn in its saved font from the start, not from its first focus on.
    Editor->TakeWindowFont();
    // The file is read only after the font is set; an empty file name gives the caption
    // "(Untitled)".
    Editor->Read();
    SetCaption(Editor->FileName().empty() ? "(Untitled)" : Editor->FileName().c_str());
}

// Editor commands come before the window's own.
bool TMemoWindow::Find(CommandEvent& event) { return Editor->Find(event) || TVDWindow::Find(event); }

void TMemoWindow::Redraw()
{
    InvalidateAll();
    // The editor's viewport is a separate widget, so it is repainted explicitly; its paint picks
    // up a changed background.
    Editor->viewport()->update();
}
