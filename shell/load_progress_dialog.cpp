/*
 * Connects a Qt progress dialog to the platform progress layer. InstallLoadProgressDialog
 * registers four callbacks that create, update and close a TLoadProgressDialog through an untyped
 * pointer. Escape in the progress bar sets TransferCancelFlag and records a user cancel that
 * LoadProgressCancelled reports; each new dialog clears that record.
 */
#include "shell/load_progress_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "platform/system/progress_dialog.h"
#include "program/load_command.h"
#include "shell/frame.h"
#include "shell/sjis_text.h"
#include "target/memory_layer.h"
#include "ui_load_progress.h"

namespace {

bool CancelledByUser;

void* CreateDialog(const char* caption)
{
    auto* dialog = new TLoadProgressDialog(MainFrameWindow, SjisToQString(caption));
    dialog->show();
    return dialog;
}

void SetText(void* dialog, const char* text)
{
    static_cast<TLoadProgressDialog*>(dialog)->SetText(SjisToQString(text));
}

void SetPosition(void* dialog, int percent) { static_cast<TLoadProgressDialog*>(dialog)->SetPosition(percent); }

void PostClose(void* dialog)
{
    // A queued call: the close runs from the event loop after the caller returns, and closeEvent
    // then tells the load layer.
    QMetaObject::invokeMethod(static_cast<TLoadProgressDialog*>(dialog), "close", Qt::QueuedConnection);
}

const ProgressDialogHooks kHooks = {CreateDialog, SetText, SetPosition, PostClose};

}   // namespace

void TProgressBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        TransferCancelFlag = 1;
        CancelledByUser = true;
    }
    // Every key is accepted here, so Escape does not also reach the dialog and close it.
    event->accept();
}

TLoadProgressDialog::TLoadProgressDialog(QWidget* owner, const QString& caption)
    : QDialog(owner)
    , ui(new Ui::LoadProgressDialog)
{
    ui->setupUi(this);
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    // The close deletes the dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        move(owner->geometry().center() - rect().center());
    // With the bar focused, Escape arrives at TProgressBar::keyPressEvent.
    ui->bar->setFocus();
    CancelledByUser = false;
}

TLoadProgressDialog::~TLoadProgressDialog() { delete ui; }

void TLoadProgressDialog::SetText(const QString& text) { ui->percent->setText(text); }

void TLoadProgressDialog::SetPosition(int percent) { ui->bar->setValue(percent); }

void TLoadProgressDialog::closeEvent(QCloseEvent* event)
{
    LoadProgressDialogClosed();
    event->accept();
}

// The dialog only shows the progress: clicks do nothing.
void TLoadProgressDialog::mousePressEvent(QMouseEvent* event) { event->accept(); }

void InstallLoadProgressDialog() { SetProgressDialogHooks(&kHooks); }

bool LoadProgressCancelled() { return CancelledByUser; }
