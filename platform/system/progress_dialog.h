// The modeless progress dialog of long loads and transfers. The engine does
// not see the windows: the shell registers how the dialog is made and
// driven, and the engine reaches it through these calls. Texts are
// Shift-JIS bytes.
#pragma once

struct ProgressDialogHooks {
    void* (*create)(const char* caption);   // null when it cannot be made
    void (*setText)(void* dialog, const char* text);
    void (*setPosition)(void* dialog, int percent);
    void (*close)(void* dialog);   // asks it to close; it closes on a later pump
};

// Null removes the hooks: no dialog can be made.
void SetProgressDialogHooks(const ProgressDialogHooks* hooks);

void* CreateProgressDialog(const char* caption);   // null without hooks or on failure
void SetProgressDialogText(void* dialog, const char* text);
void SetProgressDialogPosition(void* dialog, int percent);
void CloseProgressDialog(void* dialog);

// Handles the window-system events that wait, if any, so that the dialog
// paints and sees its keys.
void PumpOneMessage();
