/*
 * Shows a frameless popup line editor laid over cells of a TIOInfo pane. Enter passes the text to
 * the pane's CheckEntry; Up, Down or Escape cancel without any check. The dialog is accepted only
 * when CheckEntry returns 0; otherwise it beeps and stays open.
 */
#include "iowindow/window/io_input_dialog.h"

#include <QKeyEvent>
#include <string>

#include "iowindow/window/io_pane.h"
#include "platform/system/beep.h"
#include "shell/dialog_base.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"

TIOEdit::TIOEdit(QDialog* dialog, int maxLength)
    : QLineEdit(dialog)
    , Dialog(dialog)
{
    // maxLength counts the terminating NUL, so the box allows maxLength-1 characters, and at least
    // 1.
    setMaxLength(std::max(1, maxLength - 1));
}

void TIOEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Escape:
        Dialog->reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The dialog given to this editor must be an IOinputDialog.
        static_cast<IOinputDialog*>(Dialog)->CmOk();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

IOinputDialog::IOinputDialog(TIOInfo* pane, int col, int row, int width, const char* text, int maxLength)
    : QDialog(pane, Qt::Popup | Qt::FramelessWindowHint)
    , Pane(pane)
    , MaxLength(maxLength)
{
    // Turns cell coordinates into pane pixels. For example, col 10 with ScrollCol 2 and CellWidth
    // 8 gives 8*8-3 = 61.
    EntryX = (col - pane->ScrollCol) * pane->CellWidth - 3;
    EntryY = (row - pane->ScrollRow) * pane->CellHeight - 3;
    EntryWidth = pane->CellWidth * width;
    EntryHeight = pane->CellHeight;
    EntryEdit = new TIOEdit(this, maxLength);
    if (pane->PaneFont)
        EntryEdit->setFont(*pane->PaneFont);
    EntryEdit->setText(SjisToQString(text));
    QPoint at = pane->mapToGlobal(QPoint(EntryX, EntryY));
    setGeometry(at.x(), at.y(), EntryWidth, EntryHeight);
    EntryEdit->setGeometry(0, 0, EntryWidth, EntryHeight);
}

// Maps the result of RunDialog to IDOK or IDCANCEL.
int IOinputDialog::Execute() { return RunDialog(*this) == QDialog::Accepted ? IDOK : IDCANCEL; }

// The text, bounded by the box's own limit, must convert.
void IOinputDialog::CmOk()
{
    // Cuts the text to the same limit the line edit uses before converting it.
    QByteArray text = QStringToSjis(EntryEdit->text().left(MaxLength - 1));
    if (Pane->CheckEntry(text.constData()) == 0) {
        accept();
        return;
    }
    SystemBeep();
}
