#include "platform/system/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Shift-JIS to UTF-8; bytes that do not convert become '?'.
std::string ShiftJisToUtf8(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text);
    char chunk[256];
    while (inLeft > 0) {
        char* dst = chunk;
        size_t dstLeft = sizeof chunk;
        size_t result = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(chunk, sizeof chunk - dstLeft);
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            out += '?';
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

QMessageBox::Icon QtIcon(MessageBoxIcon icon)
{
    switch (icon) {
    case kIconInformation:
        return QMessageBox::Information;
    case kIconQuestion:
        return QMessageBox::Question;
    case kIconExclamation:
        return QMessageBox::Warning;
    case kIconError:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons QtButtons(MessageBoxButtons buttons)
{
    switch (buttons) {
    case kBoxOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case kBoxYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case kBoxYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

int ResultOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return kResultOk;
    case QMessageBox::Cancel:
        return kResultCancel;
    case QMessageBox::Yes:
        return kResultYes;
    case QMessageBox::No:
        return kResultNo;
    default:
        return kResultCancel;   // closed with Esc or the close box
    }
}

MessageBoxHook CurrentHook = nullptr;

}   // namespace

FocusKeeper::FocusKeeper()
    : Widget(QApplication::focusWidget())
{
}

FocusKeeper::~FocusKeeper()
{
    if (Widget == nullptr)
        return;
    Widget->activateWindow();
    Widget->setFocus(Qt::OtherFocusReason);
}

void SetMessageBoxHook(MessageBoxHook hook) { CurrentHook = hook; }

int ShowMessageBox(const char* text, const char* title, MessageBoxIcon icon, MessageBoxButtons buttons)
{
    if (CurrentHook != nullptr)
        return CurrentHook(text, title, icon, buttons);
    std::string body = ShiftJisToUtf8(text);
    std::string caption = ShiftJisToUtf8(title);
    bool windows = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    // An error is also told on the terminal, where a failed start is seen
    // even when its box is not.
    if (!windows || icon == kIconError)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), body.c_str());
    if (!windows)
        return kResultOk;
    QMessageBox box(QtIcon(icon), QString::fromStdString(caption), QString::fromStdString(body), QtButtons(buttons));
    FocusKeeper focus;
    return ResultOf(box.exec());
}
