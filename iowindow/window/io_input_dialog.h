// IOinputDialog: the one-line entry box that the register pane opens over a
// cell when a value is typed, and TIOEdit, its edit control. OK (Enter or
// Ctrl+Enter) hands the text to the pane's CheckEntry and ends the box only
// when it is accepted, else beeps; Esc, Up and Down cancel.
#pragma once

#include <QDialog>
#include <QLineEdit>

class TIOInfo;

class TIOEdit : public QLineEdit {
public:
    TIOEdit(QDialog* dialog, int maxLength);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDialog* Dialog;
};

class IOinputDialog : public QDialog {
public:
    // The box over the pane's cell (col, row), width cells wide, showing the
    // text; at most maxLength - 1 characters.
    IOinputDialog(TIOInfo* pane, int col, int row, int width, const char* text, int maxLength);

    // Runs the box modally, the keyboard in the edit and all of its text
    // selected: IDOK or IDCANCEL.
    int Execute();
    void CmOk();

    TIOEdit* EntryEdit;
    int EntryX, EntryY, EntryWidth, EntryHeight;

private:
    TIOInfo* Pane;
    int MaxLength;
};
