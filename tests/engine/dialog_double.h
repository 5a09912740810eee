// A stand-in for the shell's dialogs: while one lives, a dialog the engine
// runs becomes a set of controls that the test's answer reads, fills and
// clicks through the engine's own handler, as a user would.
//
//   DialogDouble dialog;
//   dialog.answer = [](DialogDouble& d) {
//       d.SetText(111, "80001000");
//       d.Press(kOptOkButton);
//   };
//   CmdHwBreak(nullptr, 0, kModeDialog, 0);   // dialog.resource == 130
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct DialogHandler;

class DialogDouble {
public:
    DialogDouble();
    ~DialogDouble();

    // Runs once the dialog is set up; a dialog it leaves open ends as a Cancel.
    std::function<void(DialogDouble&)> answer;

    int resource = 0;   // the template of the last dialog
    int runs = 0;       // dialogs run
    std::vector<unsigned> helpShown;

    std::string Text(int control) const;
    void SetText(int control, const std::string& text);
    bool Checked(int control) const;
    void SetChecked(int control, bool checked);
    bool Enabled(int control) const;
    std::vector<std::string> Items(int control) const;
    int Selected(int control) const;
    // A user's choice: the item, then the selection-change notice.
    void Choose(int control, int index);
    // A user's click: a check box or radio changes, then the notice.
    void Click(int control);
    // A button: OK, Cancel, Help.
    void Press(int control);
    bool Open() const { return open_; }

    struct Control {
        std::string text;
        bool checked = false;
        bool enabled = true;
        std::vector<std::string> items;
        int selected = -1;
    };
    std::map<int, Control> controls;

    // The hooks' side.
    int Run(int resource, const DialogHandler* handler, void* context);
    void End(int result);

private:
    const DialogHandler* handler_ = nullptr;
    void* context_ = nullptr;
    bool open_ = false;
    int result_ = 0;
};
