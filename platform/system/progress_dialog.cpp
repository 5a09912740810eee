#include "platform/system/progress_dialog.h"

#include <QCoreApplication>

namespace {
const ProgressDialogHooks* Hooks = nullptr;
}

void SetProgressDialogHooks(const ProgressDialogHooks* hooks) { Hooks = hooks; }

void* CreateProgressDialog(const char* caption) { return Hooks ? Hooks->create(caption) : nullptr; }

void SetProgressDialogText(void* dialog, const char* text)
{
    if (Hooks && dialog)
        Hooks->setText(dialog, text);
}

void SetProgressDialogPosition(void* dialog, int percent)
{
    if (Hooks && dialog)
        Hooks->setPosition(dialog, percent);
}

void CloseProgressDialog(void* dialog)
{
    if (Hooks && dialog)
        Hooks->close(dialog);
}

void PumpOneMessage()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
