// The I/O window: construction with its children, the tree lines and the
// selection they make, opening and closing groups, the commands of its
// pop-up menu, the children's layout and the help pop-up.
#include "iowindow/window/io_window.h"

#include <algorithm>
#include <cstring>

#include "iowindow/store/io_def_store.h"
#include "iowindow/window/io_pane.h"
#include "iowindow/window/io_splitter.h"
#include "iowindow/window/io_window_state.h"
#include "shell/command_ids.h"
#include "shell/data_windows.h"
#include "shell/mdiapp.h"
#include "shell/project_file.h"
#include "shell/sjis_text.h"
#include "shell/virtual_keys.h"

namespace {

using Entry = ResponseEntry<TIOWindow>;
// Shows the register definitions as a tree at the left and a TIOInfo pane at the right, with the
// tree's scroll bar and a draggable separator at the split. Painting the cursor row in GetLine
// selects its entry: Select parses it, copies it into IoSelectedEntry, reads a register from the
// target and sets IoPaneMode for the pane's layout. Open groups and line counts come from the
// definition store by entry and line numbers. The selected number and the titles flag are kept in
// IOWindowOptions. The table ties the four pop-up menu commands to their handlers, with enable or
// check tests where given.
const Entry kIoResponses[] = {
    {kCmIoFirst, &TIOWindow::CmShowNames, nullptr, &TIOWindow::IsShowingNames},
    {kCmIoFirst + 1, &TIOWindow::CmShowTitles, nullptr, &TIOWindow::IsShowingTitles},
    {kCmIoFirst + 2, &TIOWindow::CmShowHelp, &TIOWindow::CeShowHelp},
    {kCmIoFirst + 3, &TIOWindow::CmReload, nullptr},
};

constexpr int kDefaultTreeColumns = 20;

TSubWindow* MakeIoWindow(QMdiArea* parent, const char* title) { return new TIOWindow(parent, title); }

}   // namespace

void InstallIoWindow() { ConstructIoWindow = MakeIoWindow; }

TIOWindow::TIOWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindIo)
{
    setObjectName(GetClassName());
    SetupLayout(0);
    // A project file that holds no tree width yet gives the tree 20 columns.
    if (IOSplitterPosition == 0)
        IOSplitterPosition = static_cast<uint16_t>(kDefaultTreeColumns * std::max(1, CellWidth()));
    SplitterPos = IOSplitterPosition;
    // The tree's scroll bar is a child of its own, left of the separator.
    Attr.Style &= ~WS_VSCROLL;
    Pane = new TIOInfo(this);
    HelpPopup = new TIOHelp(this);
    Separator = new TIOSeparater(this);
    if (Layout)
        Pane->SetColours(Colour(1), Colour(0));
    TreeScrollBar = new TIOscrlbar(this);
    AttachScrollBar(TreeScrollBar);
    // Definitions come from ProgramDirectory when it is set, otherwise from the default directory;
    // ReloadTree then loads them.
    SetIoDefinitionDirectory(ProgramDirectory[0] ? ProgramDirectory : IoDefinitionDirectory());
    ReloadTree();
    // Clears the flag that an earlier window's CanClose may have left, so this window's help
    // pop-up closes only by hiding.
    IoWindowClosing = 0;
    IoPaneMode = IoPaneShows::Nothing;
}

TIOWindow::~TIOWindow()
{
    IoDefClose();
    delete HelpPopup;
}

void TIOWindow::ReloadTree()
{
    IoDefLoad();
    uint16_t line = 0;
    TotalLines = IoDefRevealNode(IOWindowOptions & kIoOptionEntryMask, &line);
    TopLine = line ? line - 1u : 0u;
    CursorRow = 0;
    SavePosition();
}

bool TIOWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kIoResponses, event) || TSubWindow::Find(event);
}

// A group shows its members, with the pane cursor reset to 1 when a different group was shown
// before. Any other entry's body is parsed, and a failure empties the pane. A new entry, or any
// entry after an empty pane, is copied afresh. Unless it is a form, it is also read from the
// target, with field 0 current and no edit mark. Selecting the same entry again keeps its edit.
void TIOWindow::Select(uint16_t number)
{
    const IoDefEntry* entry = IoDefEntryById(number);
    if (!entry)
        return;
    if (entry->kind & kIoKindGroup) {
        if (IoSelectedGroup != kIoNoGroup && IoSelectedGroup != number)
            IoPaneCursor = 1;
        IoSelectedGroup = number;
        IoPaneMode = IoPaneShows::Group;
        IoSelectedEntry = *entry;
        Pane->ResetExtent();
    } else {
        IoPaneCursor = 1;
        if (IoDefParseEntryBodyAt(number, 1) != 0) {
            IoPaneMode = IoPaneShows::Nothing;
        } else {
            if (number != IoSelectedEntryNo || IoPaneMode == IoPaneShows::Nothing) {
                IoSelectedEntry = *IoDefEntryById(number);
                if (!(IoSelectedEntry.kind & kIoKindForm)) {
                    Pane->IoRefreshRegister();
                    IoSelectedEntry.firstStr = 0;
                }
                Pane->ModifiedFlag = 0;
                Pane->ResetExtent();
            }
            IoPaneMode = IoPaneShows::Entry;
        }
    }
    IoSelectedEntryNo = number;
    // Only kIoOptionEntryMask's bits take the number; the titles flag and the other options stay.
    IOWindowOptions = static_cast<uint16_t>((IOWindowOptions & ~kIoOptionEntryMask) | (number & kIoOptionEntryMask));
    Pane->Update(false);
}

int TIOWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    if (TSubWindow::GetLine(row, line, buffer, size))
        return kLineNormal;
    if (TotalLines == 0) {
        IoPaneMode = IoPaneShows::Nothing;
        return kLineNormal;
    }
    uint16_t number = IoTreeNodeAtLine(line);
    if (!number)
        return kLineNormal;
    FormatIoTreeLine(number, buffer, size, 0);
    if (row != CursorRow)
        return kLineNormal;
    // Painting the cursor row selects its entry: the same entry is not read
    // again until another one was selected.
    if (number != IoSelectedEntryNo || IoPaneMode == IoPaneShows::Nothing ||
        (IoPaneMode == IoPaneShows::Group) != ((IoDefEntryById(number)->kind & kIoKindGroup) != 0))
        Select(number);
    return kLineCursor;
}

uint16_t IoTreeNodeAtLine(uint32_t line)
{
    // Window lines count from 0 and store lines from 1; from kIoMaxEntry on there is no entry.
    return line < kIoMaxEntry ? IoDefEntryAtLine(static_cast<uint16_t>(line + 1)) : 0;
}

// The find walks entry numbers, so that the entries inside closed groups
// are searched too; it starts one entry on from the cursor line's.
bool TIOWindow::FindByItems(bool downward, uint32_t& start, uint32_t& count)
{
    // With the cursor on entry 7, a downward search starts from 8 and an upward one from 6, over
    // every number up to IoHighestEntry. An upward search from entry 1, or from no entry, searches
    // nothing.
    uint32_t entry = TotalLines ? IoTreeNodeAtLine(start) : 0;
    count = TotalLines ? IoHighestEntry() + 1u : 0u;
    if (downward)
        start = entry + 1;
    else if (entry <= 1)
        count = 0;
    else
        start = entry - 1;
    return true;
}

int TIOWindow::FindItemText(uint32_t entry, char* out)
{
    FormatIoTreeLine(static_cast<uint16_t>(entry), out, kFindLineSize, 0);
    return kLineNormal;
}

// A hit opens the groups around it; the line it is shown on.
uint32_t TIOWindow::ShowFoundItem(uint32_t entry)
{
    uint16_t line = 0;
    TotalLines = IoDefRevealNode(static_cast<uint16_t>(entry), &line);
    Update(1);
    return line ? line - 1u : 0u;
}

void TIOWindow::Redraw()
{
    TVDWindow::Redraw();
    if (Layout)
        Pane->SetColours(Colour(1), Colour(0));
}

void TIOWindow::EvSize(uint16_t sizeType, const QSize& size)
{
    TSubWindow::EvSize(sizeType, size);
    LayoutChildren(size);
}

// The argument is ignored: the tree always updates fully, then the scroll bar follows the base
// class's ScrollBarState and the pane redraws.
void TIOWindow::Update(int)
{
    TSubWindow::Update(1);
    TreeScrollBar->ScrollBarShown = (ScrollBarState & kScrollBarShown) ? 1 : 0;
    TreeScrollBar->UpdateVisibility();
    Pane->Update(false);
}

// After a stop the register shown is read again, unless it is read only on
// request or holds an edit not yet written.
void TIOWindow::RefreshAfterStop()
{
    if (IoPaneMode == IoPaneShows::Entry && !(IoSelectedEntry.kind & kIoKindForm) && !Pane->ModifiedFlag)
        Pane->IoRefreshRegister();
    Update(1);
}

void TIOWindow::ActivateRow(uint16_t keys, const QPoint& point)
{
    if (TotalLines == 0)
        return;
    // A null point takes the cursor row, and any other point the row under it. Rows past the last
    // line do nothing, and only groups open or close, with the store giving the new line count.
    uint32_t row = point.isNull() ? CursorRow : static_cast<uint32_t>(point.y() / std::max(1, CellHeight()));
    if (TopLine + row >= TotalLines)
        return;
    uint16_t line = static_cast<uint16_t>(TopLine + row + 1);
    const IoDefEntry* entry = IoDefEntryById(IoDefEntryAtLine(line));
    if (!entry || !(entry->kind & kIoKindGroup))
        return;
    TotalLines = entry->collapsed ? IoDefExpand(line) : IoDefCollapse(line);
    Update(1);
}

bool TIOWindow::CanClose()
{
    // Set before the base check, so the help pop-up's closeEvent accepts the close while the
    // window goes.
    IoWindowClosing = 1;
    return TSubWindow::CanClose();
}

void TIOWindow::EvLButtonDown(uint16_t modKeys, const QPoint& point)
{
    // A click in the tree makes the pane inactive, and the pane's highlights depend on that.
    IoPaneActive = 0;
    TSubWindow::EvLButtonDown(modKeys, point);
}

void TIOWindow::SetFont(const LogFont& font)
{
    TVDWindow::SetFont(font);
    Pane->ReplaceFont(font);
    Pane->Update(false);
}

// Keys go to the pane while it works, else to the tree; Tab switches.
void TIOWindow::EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    Pane->EvKeyDown(key, repeatCount, flags);
}

void TIOWindow::EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) { Pane->EvChar(key, repeatCount, flags); }

// Example: split 160, separator 4 and a client 600 wide put the separator at 160 and the pane at
// 164, 437 wide, reaching one pixel past the edge. The scroll bar sits inside the tree, just left
// of the separator.
void TIOWindow::LayoutChildren(const QSize& client)
{
    int w = client.width(), h = client.height();
    int split = static_cast<int>(SplitterPos), sep = static_cast<int>(SeparatorWidth);
    Pane->setGeometry(split + sep, 0, w - (split + sep) + 1, h);
    Separator->setGeometry(split, 0, sep, h);
    Separator->update();
    int barWidth = TreeScrollBar->sizeHint().width();
    TreeScrollBar->setGeometry(split - barWidth, 0, barWidth, h);
    TreeScrollBar->UpdateVisibility();
}

void TIOWindow::ShowHelp(const char* caption, uint32_t helpOffset, int x, int y, int width, int height)
{
    // A pop-up that is already showing keeps its place and takes only the new text, size and
    // title; the focus returns to the window.
    bool wasShowing = HelpPopup->HelpOffset != 0;
    HelpPopup->HelpOffset = helpOffset;
    if (!wasShowing)
        HelpPopup->move(x, y);
    HelpPopup->resize(width, height);
    HelpPopup->setWindowTitle(SjisToQString(caption));
    HelpPopup->update();
    HelpPopup->show();
    setFocus();
}

void TIOWindow::CmShowNames() { ShowTitles(false); }
void TIOWindow::CmShowTitles() { ShowTitles(true); }

// The tree and the pane's member listing both change; the selection stays.
void TIOWindow::ShowTitles(bool titles)
{
    if (IsShowingTitles() == titles)
        return;
    IOWindowOptions ^= kIoOptionTitles;
    Update(1);
}

bool TIOWindow::IsShowingNames() const { return !(IOWindowOptions & kIoOptionTitles); }
bool TIOWindow::IsShowingTitles() const { return (IOWindowOptions & kIoOptionTitles) != 0; }
bool TIOWindow::CeShowHelp() const { return IoPaneMode != IoPaneShows::Nothing && IoSelectedEntry.helpOffset != 0; }

void TIOWindow::CmShowHelp()
{
    if (!CeShowHelp())
        return;
    char caption[kIoStringCopySize];
    IoDefGetString((IOWindowOptions & kIoOptionTitles) ? IoSelectedEntry.title : IoSelectedEntry.name, caption);
    // The pop-up is placed at the help cell in the pane's cell size and made one cell larger each
    // way. For example, helpWidth 30 and 4 lines with 8 by 16 cells give 248 by 80 pixels.
    QPoint at =
        mapToGlobal(QPoint(IoSelectedEntry.helpColumn * Pane->CellWidth, IoSelectedEntry.helpRow * Pane->CellHeight));
    ShowHelp(caption, IoSelectedEntry.helpOffset, at.x(), at.y(), (IoSelectedEntry.helpWidth + 1) * Pane->CellWidth,
             (IoSelectedEntry.helpLines + 1) * Pane->CellHeight);
}

// A reload starts the selection afresh, and the help shown goes.
void TIOWindow::CmReload()
{
    ReloadTree();
    IoPaneMode = IoPaneShows::Nothing;
    // Clearing the number makes the next painting of the cursor row select an entry afresh.
    IoSelectedEntryNo = 0;
    IoSelectedGroup = kIoNoGroup;
    HelpPopup->HelpOffset = 0;
    HelpPopup->hide();
    Pane->ResetCells(3);
    TSubWindow::Update(1);
}
