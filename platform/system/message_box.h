// A message box: a Qt box when a QApplication exists, otherwise the text on
// stderr and OK as the answer. Texts are Shift-JIS bytes, as the engine
// keeps them.
#pragma once

#include <QPointer>
#include <QWidget>

enum MessageBoxButtons {
    kBoxOk,
    kBoxOkCancel,
    kBoxYesNo,
    kBoxYesNoCancel,
};

enum MessageBoxIcon {
    kIconNone,
    kIconInformation,
    kIconQuestion,
    kIconExclamation,
    kIconError,
};

// The button the user chose.
enum MessageBoxResult {
    kResultNone = 0,   // the box could not be shown
    kResultOk = 1,
    kResultCancel = 2,
    kResultYes = 6,
    kResultNo = 7,
};

int ShowMessageBox(const char* text, const char* title, MessageBoxIcon icon, MessageBoxButtons buttons);

// Tests put a function in place of the real box (null restores it).
using MessageBoxHook = int (*)(const char* text, const char* title, MessageBoxIcon icon, MessageBoxButtons buttons);
void SetMessageBoxHook(MessageBoxHook hook);

// Gives the keyboard back to the window that had it when a modal box or
// dialog closes (without a window manager nobody else does).
class FocusKeeper {
public:
    FocusKeeper();
    ~FocusKeeper();

private:
    QPointer<QWidget> Widget;
};
