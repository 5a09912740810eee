// The register pane's mouse and keys: fields made current, named values
// chosen, bits flipped, the "RD" and "WR" buttons, the pop-up of its
// commands, and the walk up and down the tree from a group's listing.
#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstring>

#include "iowindow/store/io_def_store.h"
#include "iowindow/store/io_store_tree.h"
#include "iowindow/window/io_pane.h"
#include "iowindow/window/io_window.h"
#include "iowindow/window/io_window_state.h"
#include "resources/io_string_ids.h"
#include "shell/virtual_keys.h"
#include "shell/ymdichild.h"

// IoBitAtColumn gives the bit drawn at a data-row column, or a negative number where no bit is
// drawn; callers test for >= 0.
int IoBitColumn(uint16_t size, int bit);
int IoBitAtColumn(uint16_t size, int col);

namespace {

// The register view's layout: the address is on row 1 and the data on row 2. Values start at
// column 11. The WR button covers columns 22 and 23, RD covers 26 and 27, and the address text
// ends at column 17.
constexpr int kAddressRow = 1, kDataRow = 2;
constexpr int kValueColumn = 11, kWriteColumn = 22, kReadColumn = 26, kAddressEnd = 17;
constexpr int kFieldNameColumn = 2, kFieldValueColumn = 20;
constexpr unsigned kSeparator = 0xFFFF, kGrey = 0x8000;

// IoSelectedEntry.firstStr serves as the index of the current field.
IoBitField* CurrentField() { return IoDefBitFieldById(IoSelectedEntry.firstStr); }

bool OnButton(int col, int row, int first) { return row == kDataRow && (col == first || col == first + 1); }

int NameLength(const IoBitField& field)
{
    char name[kIoStringCopySize];
    IoDefGetString(field.name, name);
    return static_cast<int>(std::strlen(name));
}

}   // namespace

// Converts pixels to a screen cell, counting the scroll. For example, x 85 with CellWidth 8 and
// ScrollCol 3 gives column 13.
QPoint TIOInfo::CellOf(const QPoint& point) const
{
    return QPoint(point.x() / CellWidth + ScrollCol, point.y() / CellHeight + ScrollRow);
}

// The top-left of a screen cell in global coordinates, where pop-ups are placed.
QPoint TIOInfo::Global(int col, int row) const
{
    return mapToGlobal(QPoint((col - ScrollCol) * CellWidth, (row - ScrollRow) * CellHeight));
}

void TIOInfo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        LButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        RButtonDown(event->position().toPoint());
}

void TIOInfo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        LButtonUp(event->position().toPoint());
}

void TIOInfo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        LButtonDblClk(event->position().toPoint());
}

void TIOInfo::LButtonDown(const QPoint& point)
{
    // A click makes the pane active. In a group listing only rows 1..IoPaneMemberCount move the
    // cursor, since row 0 is the heading. If the pane was inactive, the whole window repaints so
    // the tree shows the change; otherwise only the pane repaints.
    bool wasActive = IoPaneActive == 1;
    IoPaneActive = 1;
    if (IoPaneMode == IoPaneShows::Nothing)
        return;
    QPoint cell = CellOf(point);
    if (IoPaneMode == IoPaneShows::Group) {
        if (cell.y() >= 1 && cell.y() <= IoPaneMemberCount)
            IoPaneCursor = static_cast<uint16_t>(cell.y());
    } else if (IoSelectedEntry.kind & kIoKindForm) {
        ClickForm(cell.x(), cell.y(), point);
    } else {
        ClickRegister(cell.x(), cell.y(), point);
    }
    if (!wasActive)
        Window->Update(1);
    else
        Update(false);
}

void TIOInfo::ClickForm(int col, int row, const QPoint& point)
{
    // Only the first Str field whose row matches and whose span column..column + textWidth
    // (inclusive) holds the click counts. It is made current and repainted before the pop-up
    // opens, so the highlight shows under the menu.
    for (uint16_t i = 0; i < IoSelectedEntry.fieldCount; ++i) {
        const IoBitField* f = IoDefBitFieldById(i);
        if (!f || f->kind != IoFieldKind::Str || f->row != row || col < f->column || col > f->column + f->textWidth)
            continue;
        IoSelectedEntry.firstStr = i;
        Update(false);
        static const unsigned kItems[] = {kStringIoChangeData, 0};
        if (CommandPopup(kItems, mapToGlobal(point)) == 1)
            EnterFormText(i);
        return;
    }
}

void TIOInfo::ClickRegister(int col, int row, const QPoint& point)
{
    IoDefEntry& e = IoSelectedEntry;
    // Pop-ups open one cell right of the click. The checks run in order: a bit on the data row,
    // the RD/WR buttons, the data digits, the address, then field names and values.
    QPoint right = mapToGlobal(point + QPoint(CellWidth, 0));
    if (row == kDataRow) {
        int bit = IoBitAtColumn(e.size, col);
        // Clicking a bit only makes current the first field whose mask covers it; a double-click
        // is what flips the bit.
        if (bit >= 0) {
            for (uint16_t i = 0; i < e.fieldCount; ++i)
                if (const IoBitField* f = IoDefBitFieldById(i); f && (f->mask >> bit & 1)) {
                    e.firstStr = i;
                    break;
                }
            return;
        }
        // The mouse is grabbed so the release arrives even off the pane, and the button draws as
        // pressed. LButtonUp acts only if the release is over the same button. A second press
        // while one is held is ignored.
        if ((OnButton(col, row, kReadColumn) || OnButton(col, row, kWriteColumn)) && PressedButton == 0) {
            grabMouse();
            PressedButton = OnButton(col, row, kReadColumn) ? 1 : 2;
            (PressedButton == 1 ? ReadButtonState : WriteButtonState) = 1;
            return;
        }
        if (col >= kValueColumn && col <= kValueColumn + 2 * e.size) {
            static const unsigned kItems[] = {kStringIoChangeData, 0};
            if (CommandPopup(kItems, right) == 1)
                EnterData();
            return;
        }
    }
    if (row == kAddressRow && col >= kValueColumn && col <= kAddressEnd) {
        static const unsigned kItems[] = {kStringIoChangeAddress, 0};
        if (CommandPopup(kItems, right) == 1)
            EnterAddress();
        return;
    }
    // A click on a field's name makes it current. For a FlagShown field, each named value sits
    // inline at its columnOffset, and clicking one sets it directly. For other fields, clicking
    // the value area opens the pop-up for that kind. The loop stops at the first missing field.
    const int w = e.nameWidthExtra;
    for (uint16_t i = 0; i < e.fieldCount; ++i) {
        IoBitField* f = IoDefBitFieldById(i);
        if (!f)
            break;
        if (f->row == row && col >= kFieldNameColumn && col <= NameLength(*f) + kFieldNameColumn) {
            e.firstStr = i;
            return;
        }
        if (f->kind == IoFieldKind::FlagShown) {
            for (uint32_t v = f->firstValue; v < f->endValue; ++v) {
                const IoFieldValue* named = IoDefValueById(v);
                char name[kIoStringCopySize];
                IoDefGetString(named->name, name);
                int start = w + kFieldValueColumn + named->columnOffset;
                if (named->row == row && col >= start && col < start + static_cast<int>(std::strlen(name))) {
                    e.defaultValue = IoWithFieldValue(e.defaultValue, f->mask, named->value);
                    ModifiedFlag = 1;
                    e.kind &= static_cast<uint16_t>(~kIoKindNoValue);
                    e.firstStr = i;
                    return;
                }
            }
        } else if (f->row == row && col >= w + kFieldValueColumn) {
            e.firstStr = i;
            if (f->kind == IoFieldKind::Flag) {
                ValuesPopup(i, right);
            } else if (f->kind == IoFieldKind::Value) {
                static const unsigned kItems[] = {kStringIoChangeValue, 0};
                if (CommandPopup(kItems, right) == 1)
                    EnterFieldValue(i, w + kFieldValueColumn, f->row);
            }
            return;
        }
    }
}

void TIOInfo::LButtonUp(const QPoint& point)
{
    if (!PressedButton)
        return;
    // Both buttons are released even when the mouse left them, which cancels the action. After a
    // read or write the shown value matches the register, so ModifiedFlag is cleared.
    ReadButtonState = WriteButtonState = 0;
    QPoint cell = CellOf(point);
    if (PressedButton == 1 && OnButton(cell.x(), cell.y(), kReadColumn)) {
        IoReadRegisterNow();
        ModifiedFlag = 0;
    } else if (PressedButton == 2 && OnButton(cell.x(), cell.y(), kWriteColumn)) {
        IoWriteRegister();
        ModifiedFlag = 0;
    }
    releaseMouse();
    PressedButton = 0;
    Update(false);
}

void TIOInfo::LButtonDblClk(const QPoint& point)
{
    IoPaneActive = 1;
    QPoint cell = CellOf(point);
    // In a group, a double-click on the heading row goes to the parent. A double-click on a member
    // row opens that member, but only between the row's first and last non-space characters.
    if (IoPaneMode == IoPaneShows::Group) {
        if (cell.y() == 0) {
            KeyParent();
            return;
        }
        if (cell.y() >= 1 && cell.y() <= IoPaneMemberCount) {
            std::string row = RowText(cell.y());
            std::size_t first = row.find_first_not_of(' '), last = row.find_last_not_of(' ');
            if (first != std::string::npos && cell.x() >= static_cast<int>(first) &&
                cell.x() <= static_cast<int>(last)) {
                IoPaneCursor = static_cast<uint16_t>(cell.y());
                Update(false);
                SelectFromPane(IoPaneCursorEntry, 1);
                return;
            }
        }
    } else if (IoPaneMode == IoPaneShows::Entry && !(IoSelectedEntry.kind & kIoKindForm) && cell.y() == kDataRow) {
        int bit = IoBitAtColumn(IoSelectedEntry.size, cell.x());
        const IoBitField* f = CurrentField();
        // Only bits of the current field flip. For example, bit 3 XORs 0x8 into the value.
        if (bit >= 0 && f && (f->mask >> bit & 1)) {
            IoSelectedEntry.defaultValue ^= 1u << bit;
            ModifiedFlag = 1;
            IoSelectedEntry.kind &= static_cast<uint16_t>(~kIoKindNoValue);
        }
    }
    Window->Update(1);
}

void TIOInfo::RButtonDown(const QPoint& point)
{
    // This works only while an entry is shown. For forms, every register item is greyed, and help
    // is also greyed when the current field has none. Returned numbers skip separators: 1 help, 2
    // read, 3 write, 4 address, 5 data, 6 copy, 7 reload. Greyed items keep their numbers. Reload
    // returns without the repaint the other choices get.
    if (IoPaneMode != IoPaneShows::Entry)
        return;
    bool wasActive = IoPaneActive == 1;
    IoPaneActive = 1;
    bool form = (IoSelectedEntry.kind & kIoKindForm) != 0;
    const IoBitField* f = CurrentField();
    unsigned grey = form ? kGrey : 0;
    unsigned helpGrey = form || !f || !f->helpOffset ? kGrey : 0;
    const unsigned items[] = {kStringIoHelp | helpGrey,
                              kSeparator,
                              kStringIoRead | grey,
                              kStringIoWrite | grey,
                              kSeparator,
                              kStringIoChangeAddress | grey,
                              kStringIoChangeData | grey,
                              kSeparator,
                              kStringIoPageCopy,
                              kSeparator,
                              kStringIoReload,
                              0};
    switch (CommandPopup(items, mapToGlobal(point))) {
    case 1:
        ShowFieldHelp();
        break;
    case 2:
        IoReadRegisterNow();
        ModifiedFlag = 0;
        break;
    case 3:
        IoWriteRegister();
        ModifiedFlag = 0;
        break;
    case 4:
        EnterAddress();
        break;
    case 5:
        EnterData();
        break;
    case 6:
        CmPageCopy();
        break;
    case 7:
        Window->CmReload();
        return;
    default:
        break;
    }
    if (!wasActive)
        Window->Update(1);
    else
        Update(false);
}

// Keys.
void TIOInfo::EvKeyDown(uint16_t key, uint16_t repeat, uint16_t flags)
{
    Qt::KeyboardModifiers held = YMDIChild::KeyState();
    LastKeyResult = 0;
    // Tab without Ctrl moves the keyboard between the pane and the tree. While the pane is
    // inactive or empty, every other key goes to the tree. LastKeyResult becomes 1 only when the
    // pane keeps the key.
    if (key == VK_TAB && !(held & Qt::ControlModifier)) {
        IoPaneActive = IoPaneActive ? 0 : 1;
        LastKeyResult = 1;
        Window->Update(1);
        return;
    }
    if (IoPaneActive != 1 || IoPaneMode == IoPaneShows::Nothing) {
        Window->TreeKeyDown(key, repeat, flags);
        return;
    }
    bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    if (arrow && (held & Qt::ShiftModifier)) {
        // Shift with an arrow scrolls one cell, kept between 0 and the content minus the view.
        int dc = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0, dr = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
        int col = std::clamp(ScrollCol + dc, 0, std::max(0, ContentWidth - VisibleCols()));
        int row = std::clamp(ScrollRow + dr, 0, std::max(0, ContentRows - VisibleRows()));
        ScrollTo(col, row);
        LastKeyResult = 1;
        return;
    }
    if (key == VK_BACK || key == VK_ESCAPE) {
        KeyParent();
        LastKeyResult = 1;
        return;
    }
    // Keys the mode's handler does not use go on to the tree.
    bool used = IoPaneMode == IoPaneShows::Group ? KeyGroup(key)
        : (IoSelectedEntry.kind & kIoKindForm)   ? KeyForm(key)
                                                 : KeyRegister(key);
    if (!used) {
        Window->TreeKeyDown(key, repeat, flags);
        return;
    }
    LastKeyResult = 1;
    Update(false);
}

void TIOInfo::EvChar(uint16_t key, uint16_t repeat, uint16_t flags)
{
    // Characters reach the tree only while the pane is inactive; an active pane drops them.
    if (IoPaneActive == 0)
        Window->TreeChar(key, repeat, flags);
}

bool TIOInfo::KeyGroup(uint16_t key)
{
    if (key == VK_DOWN || key == VK_UP) {
        int cursor = IoPaneCursor + (key == VK_DOWN ? 1 : -1);
        // The cursor stays within 1..IoPaneMemberCount, or at 1 for an empty group, and its row is
        // scrolled into view.
        IoPaneCursor = static_cast<uint16_t>(std::clamp(cursor, 1, std::max<int>(1, IoPaneMemberCount)));
        ScrollIntoView(3, IoPaneCursor, 1);
        return true;
    }
    if (key == VK_RETURN && IoPaneMemberCount) {
        // Layout runs again after the cursor moved, before IoPaneCursorEntry is read.
        Layout();
        SelectFromPane(IoPaneCursorEntry, 1);
        return true;
    }
    return false;
}

bool TIOInfo::KeyForm(uint16_t key)
{
    IoBitField* current = CurrentField();
    if (!current)
        return false;
    if (key == VK_RETURN) {
        ScrollIntoView(current->column, current->row, current->textWidth);
        EnterFormText(IoSelectedEntry.firstStr);
        return true;
    }
    auto isStr = [](const IoBitField* f) { return f && f->kind == IoFieldKind::Str; };
    const uint16_t count = IoSelectedEntry.fieldCount;
    int chosen = -1;
    if (key == VK_LEFT || key == VK_RIGHT) {
        int step = key == VK_RIGHT ? 1 : -1;
        // Indices are walked cyclically from the current field. For example, with count 5,
        // firstStr 0 and Left, n = 1 gives (0 - 1 + 5) % 5 = 4. The first Str field met is chosen
        // only if it is on the same row and further in the key's direction; otherwise the walk
        // stops and the cursor stays.
        for (int n = 1; n < count && chosen < 0; ++n) {
            int i = (IoSelectedEntry.firstStr + step * n + count * n) % count;
            const IoBitField* f = IoDefBitFieldById(static_cast<uint32_t>(i));
            if (!isStr(f))
                continue;
            bool beyond = step > 0 ? f->column > current->column || f->row != current->row
                                   : f->column < current->column || f->row != current->row;
            if (beyond && f->row == current->row)
                chosen = i;
            else
                break;
        }
    } else if (key == VK_UP || key == VK_DOWN) {
        // First the nearest row in the key's direction is found; a closer row resets the column
        // distance. Then the nearest column on that row wins, with ties going to the lower index.
        // For example, from column 10, fields at columns 4 and 14 give distances 6 and 4, so
        // column 14 is chosen.
        int wantRow = -1, bestDistance = 1 << 30;
        for (uint16_t i = 0; i < count; ++i) {
            const IoBitField* f = IoDefBitFieldById(i);
            if (!isStr(f))
                continue;
            bool direction = key == VK_DOWN ? f->row > current->row : f->row < current->row;
            if (!direction)
                continue;
            if (wantRow < 0 || (key == VK_DOWN ? f->row < wantRow : f->row > wantRow)) {
                wantRow = f->row;
                bestDistance = 1 << 30;
            }
            if (f->row == wantRow && std::abs(f->column - current->column) < bestDistance) {
                bestDistance = std::abs(f->column - current->column);
                chosen = i;
            }
        }
    } else {
        return false;
    }
    if (chosen >= 0) {
        IoSelectedEntry.firstStr = static_cast<uint16_t>(chosen);
        const IoBitField* f = IoDefBitFieldById(static_cast<uint32_t>(chosen));
        ScrollIntoView(f->column, f->row, f->textWidth);
    }
    // Arrow keys count as used even when no field is chosen, so they do not fall through to the
    // tree.
    return true;
}

bool TIOInfo::KeyRegister(uint16_t key)
{
    IoDefEntry& e = IoSelectedEntry;
    if (key == VK_DOWN || key == VK_UP) {
        int next = e.firstStr + (key == VK_DOWN ? 1 : -1);
        // Moving past the first or last field scrolls one row instead of changing the field.
        if (next < 0 || next >= e.fieldCount) {
            ScrollTo(ScrollCol,
                     std::clamp(ScrollRow + (key == VK_DOWN ? 1 : -1), 0, std::max(0, ContentRows - VisibleRows())));
            return true;
        }
        e.firstStr = static_cast<uint16_t>(next);
        if (const IoBitField* f = CurrentField())
            ScrollIntoView(0, f->row, 1);
        return true;
    }
    if (key != VK_LEFT && key != VK_RIGHT)
        return false;
    IoBitField* f = CurrentField();
    if (!f)
        return true;
    // Left and Right clear the no-value mark even when the pop-up is dismissed. They count as used
    // even without a current field.
    e.kind &= static_cast<uint16_t>(~kIoKindNoValue);
    const int w = e.nameWidthExtra;
    if (f->kind == IoFieldKind::FlagShown)
        StepField(*f, key == VK_RIGHT ? 1 : -1);
    else if (f->kind == IoFieldKind::Flag)
        ValuesPopup(e.firstStr, QPoint());
    else if (f->kind == IoFieldKind::Value) {
        static const unsigned kItems[] = {kStringIoChangeValue, 0};
        if (CommandPopup(kItems, Global(w + kFieldValueColumn, f->row + 1)) == 1)
            EnterFieldValue(e.firstStr, w + kFieldValueColumn, f->row);
    }
    return true;
}

void TIOInfo::StepField(IoBitField& field, int direction)
{
    int count = field.endValue - field.firstValue;
    if (count <= 0)
        return;
    int at = field.currentValue - field.firstValue;
    // The double modulo wraps negatives, because C++ % keeps the sign. For example, with 3 values,
    // at 0 and direction -1, ((-1 % 3) + 3) % 3 = 2.
    at = ((at + direction) % count + count) % count;
    const IoFieldValue* named = IoDefValueById(field.firstValue + static_cast<uint32_t>(at));
    if (!named)
        return;
    field.currentValue = static_cast<uint16_t>(field.firstValue + at);
    uint32_t before = IoSelectedEntry.defaultValue;
    IoSelectedEntry.defaultValue = IoWithFieldValue(before, field.mask, named->value);
    if (IoSelectedEntry.defaultValue != before)
        ModifiedFlag = 1;
    ScrollIntoView(IoSelectedEntry.nameWidthExtra + kFieldValueColumn + named->columnOffset, named->row, 1);
}

// Esc or Backspace: up to the group that holds the selected entry.
void TIOInfo::KeyParent()
{
    uint16_t position = 0;
    uint16_t parent = IoParentEntry(IoSelectedEntryNo, &position);
    // With no parent, the entry is at the top: the pane gives up the keyboard to the tree.
    // Otherwise the cursor goes to position + 1, since member rows start at 1 below the heading.
    if (!parent) {
        IoPaneActive = 0;
        Window->Update(1);
        return;
    }
    SelectFromPane(parent, static_cast<uint16_t>(position + 1));
}

void TIOInfo::SelectFromPane(uint16_t entry, uint16_t cursor)
{
    // The tree reveals the entry and reports its line from 1; a line of 0 changes nothing further.
    // A line outside the visible tree rows becomes the new top line; otherwise only the cursor row
    // within the view is set.
    IoSelectedGroup = kIoNoGroup;
    uint16_t line = 0;
    Window->TotalLines = IoDefRevealNode(entry, &line);
    if (line == 0)
        return;
    uint32_t at = line - 1u;
    if (at < Window->TopLine || at >= Window->TopLine + Window->Rows) {
        Window->SavedTopLine = at;
        Window->SavedCursorRow = 0;
    } else {
        Window->SavedCursorRow = static_cast<uint16_t>(at - Window->TopLine);
    }
    IoPaneCursor = cursor;
    Window->Update(1);
}
