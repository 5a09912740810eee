// The modal dialogs that the engine drives control by control (the option
// dialogs). The engine does not see the windows: the shell registers how a
// dialog is made from its template and how its controls are reached, and
// the engine reaches them through these calls. A dialog window is the
// opaque handle the shell gave; a control is its id in the template. Texts
// are Shift-JIS bytes. Without hooks no dialog can be made.
#pragma once

// What the engine answers while its dialog runs.
struct DialogHandler {
    // Once, before the dialog shows.
    void (*initialise)(void* window, void* context);
    // A button click (notification 0), a selection change (1) or an OK,
    // Cancel or Help button (their ids, notification 0).
    void (*command)(void* window, void* context, int control, int notification);
};
constexpr int kNotifyClicked = 0, kNotifySelectionChanged = 1;

struct DialogControlHooks {
    // Runs the dialog of the template modally; its result as EndDialogWindow set.
    int (*run)(int resource, const DialogHandler* handler, void* context);
    void (*end)(void* window, int result);
    void (*showHelp)(unsigned context);
    void (*setText)(void* window, int control, const char* text);
    // The text into buffer (clipped to size - 1 bytes); the length of the
    // whole text, or -1 when the control has none.
    int (*getText)(void* window, int control, char* buffer, int size);
    void (*setCheck)(void* window, int control, int checked);
    int (*isChecked)(void* window, int control);
    void (*enable)(void* window, int control, int enabled);
    // The items of a combo or list box.
    void (*addItem)(void* window, int control, const char* text);
    void (*removeItem)(void* window, int control, int index);
    int (*itemCount)(void* window, int control);
    void (*selectItem)(void* window, int control, int index);   // -1 none
    int (*selectedItem)(void* window, int control);             // -1 none
    int (*itemText)(void* window, int control, int index, char* buffer, int size);
};

// Null removes the hooks.
void SetDialogControlHooks(const DialogControlHooks* hooks);

// 0 (as a Cancel) without hooks.
int RunDialogWindow(int resource, const DialogHandler* handler, void* context);
void EndDialogWindow(void* window, int result);
void ShowDialogHelp(unsigned context);
void SetControlText(void* window, int control, const char* text);
int GetControlText(void* window, int control, char* buffer, int size);
void SetControlCheck(void* window, int control, int checked);
int IsControlChecked(void* window, int control);
void EnableControl(void* window, int control, int enabled);
void AddControlItem(void* window, int control, const char* text);
void RemoveControlItem(void* window, int control, int index);
int ControlItemCount(void* window, int control);
void SelectControlItem(void* window, int control, int index);
int SelectedControlItem(void* window, int control);
int ControlItemText(void* window, int control, int index, char* buffer, int size);
