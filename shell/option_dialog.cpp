#include "shell/option_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>

#include "platform/system/dialog_controls.h"
#include "shell/dialog_base.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/help_window.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "ui_cache_flush.h"
#include "ui_cpu_environment.h"
#include "ui_emulation_rom.h"
#include "ui_hw_break.h"
#include "ui_register_value.h"
#include "ui_tlb_entry.h"

namespace {

constexpr int kOkId = 10, kCancelId = 11, kHelpId = 9;

template <class Form> void SetUpForm(QDialog* dialog)
{
    Form form;
    form.setupUi(dialog);
}

struct OptionForm {
    int resource;
    void (*setUp)(QDialog* dialog);
};
constexpr OptionForm kForms[] = {
    {110, SetUpForm<Ui::RegisterValueDialog>}, {120, SetUpForm<Ui::TlbEntryDialog>},
    {130, SetUpForm<Ui::HwBreakDialog>},       {134, SetUpForm<Ui::CpuEnvironmentDialog>},
    {137, SetUpForm<Ui::EmulationRomDialog>},  {223, SetUpForm<Ui::CacheFlushDialog>},
};

const OptionForm* FormOf(int resource)
{
    for (const OptionForm& f : kForms)
        if (f.resource == resource)
            return &f;
    return nullptr;
}

// The id a control's name ends with ("edit135" is 135), or -1.
int IdOfName(const QString& name)
{
    if (name == "ok")
        return kOkId;
    if (name == "cancel")
        return kCancelId;
    if (name == "help")
        return kHelpId;
    int digits = 0;
    while (digits < name.size() && name.at(name.size() - 1 - digits).isDigit())
        ++digits;
    if (digits == 0 || digits == name.size())
        return -1;
    return name.right(digits).toInt();
}

QWidget* ControlOf(void* window, int control) { return static_cast<TOptDialog*>(window)->Control(control); }

// Copies Shift-JIS text into the engine's buffer; the length of the whole text.
int CopyOut(const QString& text, char* buffer, int size)
{
    const QByteArray sjis = QStringToSjis(text);
    if (size > 0) {
        const int n = std::min<int>(sjis.size(), size - 1);
        std::memcpy(buffer, sjis.constData(), n);
        buffer[n] = '\0';
    }
    return sjis.size();
}

void SetText(void* window, int control, const char* text)
{
    QWidget* w = ControlOf(window, control);
    const QString value = SjisToQString(text);
    const QSignalBlocker block(w);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(value);
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        box->setTitle(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(value);
}

int GetText(void* window, int control, char* buffer, int size)
{
    QWidget* w = ControlOf(window, control);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return CopyOut(edit->text(), buffer, size);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return CopyOut(combo->currentText(), buffer, size);
    return -1;
}

// An exclusive radio that is checked takes an uncheck only outside its group.
void SetCheck(void* window, int control, int checked)
{
    auto* button = qobject_cast<QAbstractButton*>(ControlOf(window, control));
    if (!button)
        return;
    const QSignalBlocker block(button);
    const bool exclusive = button->autoExclusive();
    if (!checked && exclusive)
        button->setAutoExclusive(false);
    button->setChecked(checked != 0);
    button->setAutoExclusive(exclusive);
}

int IsChecked(void* window, int control)
{
    auto* button = qobject_cast<QAbstractButton*>(ControlOf(window, control));
    return button && button->isChecked() ? 1 : 0;
}

void Enable(void* window, int control, int enabled)
{
    if (QWidget* w = ControlOf(window, control))
        w->setEnabled(enabled != 0);
}

void AddItem(void* window, int control, const char* text)
{
    QWidget* w = ControlOf(window, control);
    const QSignalBlocker block(w);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->addItem(SjisToQString(text));
    else if (auto* list = qobject_cast<QListWidget*>(w))
        list->addItem(SjisToQString(text));
}

void RemoveItem(void* window, int control, int index)
{
    QWidget* w = ControlOf(window, control);
    const QSignalBlocker block(w);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->removeItem(index);
    else if (auto* list = qobject_cast<QListWidget*>(w))
        delete list->takeItem(index);
}

int ItemCount(void* window, int control)
{
    QWidget* w = ControlOf(window, control);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->count();
    if (auto* list = qobject_cast<QListWidget*>(w))
        return list->count();
    return 0;
}

void SelectItem(void* window, int control, int index)
{
    QWidget* w = ControlOf(window, control);
    const QSignalBlocker block(w);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentIndex(index);
    else if (auto* list = qobject_cast<QListWidget*>(w))
        list->setCurrentRow(index);
}

int SelectedItem(void* window, int control)
{
    QWidget* w = ControlOf(window, control);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(w))
        return list->currentRow();
    return -1;
}

int ItemText(void* window, int control, int index, char* buffer, int size)
{
    QWidget* w = ControlOf(window, control);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && index >= 0 && index < combo->count())
        return CopyOut(combo->itemText(index), buffer, size);
    if (auto* list = qobject_cast<QListWidget*>(w); list && index >= 0 && index < list->count())
        return CopyOut(list->item(index)->text(), buffer, size);
    return -1;
}

// A dialog whose values were taken ends what a refused value left in the
// status bar.
int RunDialog(int resource, const DialogHandler* handler, void* context)
{
    TOptDialog dialog(MainFrameWindow, resource, handler, context);
    const int result = dialog.Run();
    if (result == IDOK)
        EndStatusMessage();
    return result;
}

void EndDialog(void* window, int result) { static_cast<TOptDialog*>(window)->done(result); }

void ShowHelp(unsigned context) { ShowHelpTopic(context); }

const DialogControlHooks kHooks = {
    RunDialog, EndDialog, ShowHelp,   SetText,   GetText,    SetCheck,     IsChecked,
    Enable,    AddItem,   RemoveItem, ItemCount, SelectItem, SelectedItem, ItemText,
};

}   // namespace

TOptDialog::TOptDialog(QWidget* parent, int resource, const DialogHandler* handler, void* context)
    : QDialog(parent)
    , Handler(handler)
    , Context(context)
    , Missing(new QWidget(this))
{
    Missing->hide();
    const OptionForm* form = FormOf(resource);
    Formed = form != nullptr;
    if (form)
        form->setUp(this);
    FindControls();
}

bool TOptDialog::HasForm(int resource) { return FormOf(resource) != nullptr; }

QWidget* TOptDialog::Control(int id) const
{
    auto it = Controls.find(id);
    return it == Controls.end() ? Missing : it->second;
}

void TOptDialog::FindControls()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        const int id = IdOfName(w->objectName());
        if (id < 0)
            continue;
        Controls[id] = w;
        if (auto* combo = qobject_cast<QComboBox*>(w))
            connect(combo, &QComboBox::currentIndexChanged, this, [this, id] { Notify(id, kNotifySelectionChanged); });
        else if (auto* list = qobject_cast<QListWidget*>(w))
            connect(list, &QListWidget::currentRowChanged, this, [this, id] { Notify(id, kNotifySelectionChanged); });
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            connect(button, &QAbstractButton::clicked, this, [this, id] { Notify(id, kNotifyClicked); });
    }
}

void TOptDialog::Notify(int id, int notification) { Handler->command(this, Context, id, notification); }

void TOptDialog::reject() { Notify(kCancelId, kNotifyClicked); }

int TOptDialog::Run()
{
    if (!Formed)
        return 0;
    Handler->initialise(this, Context);
    FocusFirstField(*this);
    adjustSize();
    CenterWindowOverFrame(this);
    if (DialogTestHook) {
        show();
        DialogTestHook(*this);
        if (isVisible())
            reject();   // a dialog the test left open ends as a Cancel
        hide();
        return result();
    }
    return exec();
}

void InstallOptionDialogs() { SetDialogControlHooks(&kHooks); }
