#include "platform/system/dialog_controls.h"

namespace {
const DialogControlHooks* Hooks = nullptr;
}

void SetDialogControlHooks(const DialogControlHooks* hooks) { Hooks = hooks; }

int RunDialogWindow(int resource, const DialogHandler* handler, void* context)
{
    return Hooks ? Hooks->run(resource, handler, context) : 0;
}

void EndDialogWindow(void* window, int result)
{
    if (Hooks && window)
        Hooks->end(window, result);
}

void ShowDialogHelp(unsigned context)
{
    if (Hooks)
        Hooks->showHelp(context);
}

void SetControlText(void* window, int control, const char* text)
{
    if (Hooks && window)
        Hooks->setText(window, control, text);
}

int GetControlText(void* window, int control, char* buffer, int size)
{
    if (size > 0)
        buffer[0] = '\0';
    return Hooks && window ? Hooks->getText(window, control, buffer, size) : -1;
}

void SetControlCheck(void* window, int control, int checked)
{
    if (Hooks && window)
        Hooks->setCheck(window, control, checked);
}

int IsControlChecked(void* window, int control) { return Hooks && window ? Hooks->isChecked(window, control) : 0; }

void EnableControl(void* window, int control, int enabled)
{
    if (Hooks && window)
        Hooks->enable(window, control, enabled);
}

void AddControlItem(void* window, int control, const char* text)
{
    if (Hooks && window)
        Hooks->addItem(window, control, text);
}

void RemoveControlItem(void* window, int control, int index)
{
    if (Hooks && window)
        Hooks->removeItem(window, control, index);
}

int ControlItemCount(void* window, int control) { return Hooks && window ? Hooks->itemCount(window, control) : 0; }

void SelectControlItem(void* window, int control, int index)
{
    if (Hooks && window)
        Hooks->selectItem(window, control, index);
}

int SelectedControlItem(void* window, int control)
{
    return Hooks && window ? Hooks->selectedItem(window, control) : -1;
}

int ControlItemText(void* window, int control, int index, char* buffer, int size)
{
    if (size > 0)
        buffer[0] = '\0';
    return Hooks && window ? Hooks->itemText(window, control, index, buffer, size) : -1;
}
