#include "shell/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "platform/system/message_box.h"
#include "shell/sjis_text.h"

MessageBoxAnswer MessageBoxAnswerHook;

namespace {

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & 0x00F0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// An error box also goes to the terminal: a start-up failure must be seen
// where the debugger was started, even when its window is not.
void EchoError(const char* text, const char* title, unsigned style)
{
    if ((style & 0x00F0) != MB_ICONSTOP)
        return;
    std::fprintf(stderr, "%s: %s\n", SjisToQString(title).toLocal8Bit().constData(),
                 SjisToQString(text).toLocal8Bit().constData());
}

}   // namespace

int ShowMessageBox(QWidget* owner, const char* text, const char* title, unsigned style)
{
    if (MessageBoxAnswerHook)
        return MessageBoxAnswerHook(text, title, style);
    EchoError(text, title, style);
    if (QApplication::instance() == nullptr)
        return 0;
    FocusKeeper focus;
    QMessageBox box(IconOf(style), SjisToQString(title), SjisToQString(text), QMessageBox::NoButton, owner);
    bool yesNo = (style & 0x000F) == MB_YESNO, okCancel = (style & 0x000F) == MB_OKCANCEL;
    QMessageBox::StandardButton first = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    QMessageBox::StandardButton second = yesNo ? QMessageBox::No
        : okCancel                             ? QMessageBox::Cancel
                                               : QMessageBox::NoButton;
    box.addButton(first);
    if (second != QMessageBox::NoButton)
        box.addButton(second);
    box.setDefaultButton(second != QMessageBox::NoButton && (style & MB_DEFBUTTON2) ? second : first);
    if (style & MB_TASKMODAL)
        box.setWindowModality(Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return second == QMessageBox::Cancel ? IDCANCEL : second == QMessageBox::No ? IDNO : 0;
    }
}

const char* BoxTextStart(const char* text)
{
    if (*text == '\n')
        ++text;
    while (*text == ' ')
        ++text;
    return text;
}
