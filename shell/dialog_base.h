// What the data-window dialogs share: the dialog base with its OK, Cancel
// and Help buttons, the modal run that a test can answer in place of the
// user, centring over the main frame and the combo boxes' histories.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
struct TComboBoxData;

// Runs in place of the user once the dialog is set up and shown: it fills
// the fields and presses OK (PressDialogButton) as often as it likes, and
// Cancel at the end. Null: the dialog runs modally for the user.
extern std::function<void(QDialog&)> DialogTestHook;
// Leaves the next entry of a list request in its buffer: resumes the
// engine once (a test hands the entries over itself).
extern void (*FetchListEntry)();
// Runs the dialog modally, or shows it to the test hook when there is one,
// with the keyboard in its first field; the dialog's result.
int RunDialog(QDialog& dialog);
// Gives the keyboard to the field the dialog chose, else to the first
// enabled field that tabbing reaches, before the dialog shows, as a dialog
// manager does: without it a popup, which no activation reaches, keeps none.
// An edit's text comes selected, so that typing replaces it.
void FocusFirstField(QDialog& dialog);
// Gives the keyboard to the field, its text selected (a field the debugger
// refused, so that the user types it again).
void FocusField(QWidget* field);
// Presses "ok", "cancel" or "help" of a dialog as a click would.
void PressDialogButton(QDialog& dialog, const char* button);

// Where a window of the size goes when centred over the frame (half the
// size difference, toward zero), kept on the screen.
QPoint CenteredPosition(const QSize& window, const QRect& frame, const QSize& screen);
// Moves the window over the main frame; its size stays.
void CenterWindowOverFrame(QWidget* window);

// The combo's text as Shift-JIS, at most 30 bytes (a double-byte character
// kept whole).
std::string ComboText(const QComboBox* combo);
std::string EditText(const QLineEdit* edit, size_t limit);
// The history's entries into the combo, its current text shown and
// selected.
void BindHistory(QComboBox* combo, const TComboBoxData* history);
// The combo's text becomes the history's newest entry (when there is a
// history); the combo shows the history again. Returns the text.
std::string AddToComboHistory(QComboBox* combo, TComboBoxData* history);

// The dialog base: OK runs CmOk, Cancel CmCancel, Help the help topic. The
// subclass loads its template in its constructor and then calls Connect
// (TFormDialog does both).
class TDataDialog : public QDialog {
public:
    TDataDialog(QWidget* parent, unsigned helpContext);

    // Centres over the frame, shows and runs the dialog until it ends;
    // IDOK or IDCANCEL.
    int Execute();

protected:
    void Connect();
    virtual void SetupWindow() { }
    virtual void CmOk() { done(Accepted); }
    virtual void CmCancel() { done(Rejected); }
    // Esc and the close box cancel as the Cancel button does.
    void reject() override { CmCancel(); }
    // An engine action's failure: its message is shown, the dialog stays.
    bool RunAction(const std::string& text, int action);

private:
    unsigned HelpContext;
};

// A dialog on a designer form: the form's widgets are made and the buttons
// connected before the subclass's constructor body runs.
template <class Form> class TFormDialog : public TDataDialog {
public:
    TFormDialog(QWidget* parent, unsigned helpContext)
        : TDataDialog(parent, helpContext)
    {
        ui.setupUi(this);
        Connect();
    }

protected:
    Form ui;
};
