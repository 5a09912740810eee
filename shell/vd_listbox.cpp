/*
 * Adds a key-rewriting step to the dialogs' list widgets. keyPressEvent asks the virtual
 * RewrittenKey which key a press stands for, then the virtual HandleKey either passes the original
 * event on or sends a fresh event for the rewritten key and copies back whether it was accepted.
 * TToolListBox extends both steps with Ctrl+G as Delete, page moves counted in rows, and callbacks
 * to its dialog. ToolItemDelegate paints the tool-bar dialog's items from the command id kept in
 * each item's UserRole data.
 */
#include "shell/vd_listbox.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "shell/window_icons.h"

namespace {

// Pixel sizes and offsets for the delegate's layout.
constexpr int kItemHeight = 30;
constexpr int kFrameBitmap = 12;
constexpr int kFrameX = 2, kFrameY = 2, kGlyphX = 4, kGlyphY = 4, kCaptionGap = 5, kSeparatorX = 15;
// Must match the separator code that the tool-bar dialog stores in the items.
constexpr int32_t kSeparator = -1;

struct ControlKey {
    int letter, key;
};
// Ctrl+letter to the cursor key it stands for; the first matching row wins.
constexpr ControlKey kCursorKeys[] = {
    {Qt::Key_E, Qt::Key_Up},
    {Qt::Key_X, Qt::Key_Down},
    {Qt::Key_R, Qt::Key_PageUp},
    {Qt::Key_C, Qt::Key_PageDown},
};

// Only the Ctrl bit is tested, so Ctrl+Shift+E is rewritten as well.
bool CtrlHeld(const QKeyEvent* event) { return event->modifiers() & Qt::ControlModifier; }

}   // namespace

VDListBox::VDListBox(QWidget* parent)
    : QListWidget(parent)
{
}

int VDListBox::RewrittenKey(const QKeyEvent* event) const
{
    if (CtrlHeld(event))
        for (const ControlKey& row : kCursorKeys)
            if (event->key() == row.letter)
                return row.key;
    return event->key();
}

void VDListBox::keyPressEvent(QKeyEvent* event) { HandleKey(RewrittenKey(event), event); }

// An unchanged key passes the original event, keeping its modifiers and text. A rewritten key goes
// as a new event without modifiers, so the list sees a plain cursor key, and its acceptance is
// copied back so propagation to the parent follows it.
void VDListBox::HandleKey(int key, QKeyEvent* event)
{
    if (key == event->key())
        return QListWidget::keyPressEvent(event);
    QKeyEvent rewritten(event->type(), key, Qt::NoModifier);
    QListWidget::keyPressEvent(&rewritten);
    event->setAccepted(rewritten.isAccepted());
}

TToolListBox::TToolListBox(QWidget* parent, uint32_t toolbarList)
    : VDListBox(parent)
    , ToolbarList(toolbarList)
{
}

int TToolListBox::RewrittenKey(const QKeyEvent* event) const
{
    // Checked before the base table, so Ctrl+G never reaches it.
    if (CtrlHeld(event) && event->key() == Qt::Key_G)
        return Qt::Key_Delete;
    return VDListBox::RewrittenKey(event);
}

int TToolListBox::PageSize() const
{
    // Measures the caret's row, or row 0 with no selection. Example: viewport 200 and rows of 30
    // give a page of 6; a row height of 0 gives 1.
    int row = std::max(currentRow(), 0);
    int height = sizeHintForRow(row);
    return height > 0 ? std::max(viewport()->height() / height, 1) : 1;
}

void TToolListBox::HandleKey(int key, QKeyEvent* event)
{
    // An empty list, and any key other than PageUp, PageDown or Delete, gets the base handling.
    if (count() == 0 || (key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Delete))
        return VDListBox::HandleKey(key, event);
    // Accepted even when nothing follows, so Delete never propagates to the dialog.
    event->accept();
    if (key == Qt::Key_Delete) {
        // Only the tool-bar list reports Delete, and only when a callback is set.
        if (ToolbarList && DeletePressed)
            DeletePressed();
        return;
    }
    int caret = std::max(currentRow(), 0);
    int target = key == Qt::Key_PageUp ? caret - PageSize() : caret + PageSize();
    // Clamped to the list. Example: caret 2, page 6 and PageUp target -4, which selects row 0.
    setCurrentRow(std::clamp(target, 0, count() - 1));
}

void TToolListBox::focusInEvent(QFocusEvent* event)
{
    // The dialog hears of the focus before the list's own focus handling runs.
    if (FocusGained)
        FocusGained();
    VDListBox::focusInEvent(event);
}

// The frame pixmap is loaded once, at 25 by 25, for every item.
ToolItemDelegate::ToolItemDelegate(QObject* parent, std::function<QPixmap(int32_t)> glyph)
    : QStyledItemDelegate(parent)
    , Glyph(std::move(glyph))
    , Frame(DebuggerIcon(kFrameBitmap).pixmap(25, 25))
{
}

QSize ToolItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width comes from the view; the height is always kItemHeight.
    return QSize(option.rect.width(), kItemHeight);
}

void ToolItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    QColor background = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Window);
    QColor text = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::WindowText);
    const QRect& rect = option.rect;
    // The painter's pen and font are changed below and restored at the end.
    painter->save();
    painter->fillRect(rect, background);
    painter->setPen(text);
    painter->setFont(option.font);
    const int32_t command = index.data(Qt::UserRole).toInt();
    const QString caption = index.data(Qt::DisplayRole).toString();
    QFontMetrics metrics(option.font);
    // The text's top: the item's middle less half the text height, toward zero.
    const int top = (rect.top() + rect.bottom() - metrics.height()) / 2;
    if (command == kSeparator) {
        // A separator gets only its caption, indented, with no frame or glyph.
        painter->drawText(QPoint(rect.left() + kSeparatorX, top + metrics.ascent()), caption);
    } else {
        painter->drawPixmap(rect.left() + kFrameX, rect.top() + kFrameY, Frame);
        painter->drawText(QPoint(rect.left() + Frame.width() + kCaptionGap, top + metrics.ascent()), caption);
        // The glyph is drawn after the frame so it lies on top of it.
        painter->drawPixmap(rect.left() + kGlyphX, rect.top() + kGlyphY, Glyph(command));
    }
    if (selected) {
        painter->setPen(QPen(text, 1, Qt::DotLine));
        // The one-pixel inset keeps the dotted outline's right and bottom edges inside the item.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
