// The list boxes of the debugger's dialogs. VDListBox adds the control-key
// cursor moves of the debugger's windows to the list's own keys: Ctrl+E up,
// Ctrl+X down, Ctrl+R a page up, Ctrl+C a page down. TToolListBox is one of
// the two lists of the tool-bar dialog: owner-drawn buttons, Ctrl+G as
// Delete, page moves by whole items, and its dialog told of Delete and of
// the focus.
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>

class QKeyEvent;

class VDListBox : public QListWidget {
    Q_OBJECT

public:
    explicit VDListBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The key a pressed key stands for; the key itself when it is no Ctrl key
    // that the list rewrites.
    virtual int RewrittenKey(const QKeyEvent* event) const;
    // The list's own handling of a key, after the rewrite.
    virtual void HandleKey(int key, QKeyEvent* event);
};

class TToolListBox : public VDListBox {
    Q_OBJECT

public:
    // 0: the button list, 1: the tool-bar list.
    explicit TToolListBox(QWidget* parent = nullptr, uint32_t toolbarList = 0);

    uint32_t ToolbarList;
    std::function<void()> DeletePressed;   // Delete or Ctrl+G in the tool-bar list
    std::function<void()> FocusGained;

    // Items of the page: the client height in whole items at the caret.
    int PageSize() const;

protected:
    int RewrittenKey(const QKeyEvent* event) const override;
    void HandleKey(int key, QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// Draws a tool-bar dialog item: 30 pixels high, the button frame with the
// command's glyph and the caption beside it, or a separator's caption alone.
class ToolItemDelegate : public QStyledItemDelegate {
public:
    ToolItemDelegate(QObject* parent, std::function<QPixmap(int32_t command)> glyph);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<QPixmap(int32_t)> Glyph;
    QPixmap Frame;
};
