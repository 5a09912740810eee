// TOptDialog: the modal dialogs of the settings commands (register value
// 110, TLB entry 120, hardware breaks 130, CPU environment 134, emulation ROM
// 137, cache flush 223), made from their templates. The engine's option
// dialog fills, reads and answers their controls through the system layer;
// a control is found by the id its name ends with, the buttons OK, Cancel
// and Help are the ids 10, 11 and 9.
#pragma once

#include <QDialog>
#include <map>

struct DialogHandler;

class TOptDialog : public QDialog {
public:
    // A template without a form gives an empty dialog (it cancels at once).
    TOptDialog(QWidget* parent, int resource, const DialogHandler* handler, void* context);

    static bool HasForm(int resource);
    QWidget* Control(int id) const;
    // Centres over the frame and runs modally (or through DialogTestHook);
    // the result the engine ended it with.
    int Run();

protected:
    // Esc and the close box are the Cancel button.
    void reject() override;

private:
    void FindControls();
    void Notify(int id, int notification);

    const DialogHandler* Handler;
    void* Context;
    bool Formed = false;
    std::map<int, QWidget*> Controls;
    QWidget* Missing;   // stands in for a control the template lacks: calls for it do nothing
};

// Makes the engine's option dialogs these.
void InstallOptionDialogs();
