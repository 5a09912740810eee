// The string search of the text windows and the breakpoint of the break
// window.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "engine/handover.h"
#include "resources/message_ids.h"
#include "shell/combo_history.h"
#include "shell/data_dialogs.h"
#include "shell/dialog_base.h"
#include "shell/vdwindow.h"
#include "ui_breakpoint.h"
#include "ui_find.h"

namespace {

constexpr uint16_t kFindDownward = 1;
constexpr uint16_t kFindDownwardOnly = 0x8000;
constexpr size_t kBreakCommandLimit = 127;

}   // namespace

namespace dialogs {

// The window's find flags choose the direction: bit 15 allows downward
// only. They change only when a search is asked for.
class FindDialog : public TFormDialog<Ui::FindDialog> {
public:
    FindDialog(TVDWindow& window, std::string& text)
        : TFormDialog(&window, 1076)
        , Window(window)
        , Text(text)
    {
    }

protected:
    void SetupWindow() override
    {
        ui.radio102->setEnabled(!(Window.FindFlags & kFindDownwardOnly));
        ui.radio103->setEnabled(true);
        (Window.FindFlags & kFindDownward ? ui.radio103 : ui.radio102)->setChecked(true);
        BindHistory(ui.combo100, FindHistory);
    }
    void CmOk() override
    {
        Text = AddToComboHistory(ui.combo100, FindHistory);
        if (Text.empty())
            return CmCancel();
        Window.FindFlags = ui.radio103->isChecked() ? kFindDownward : 0;
        done(Accepted);
    }
    void CmCancel() override
    {
        Text.clear();
        done(Rejected);
    }

private:
    TVDWindow& Window;
    std::string& Text;
};

// The engine gets "address,pass[,command]" whole: the buffer holds every
// part at its limit.
class BreakPointDialog : public TFormDialog<Ui::BreakpointDialog> {
public:
    explicit BreakPointDialog(QWidget* parent)
        : TFormDialog(parent, 1051)
    {
    }

protected:
    void SetupWindow() override
    {
        BindHistory(ui.combo100, BreakpointHistory);
        ui.edit101->setText("1");
    }
    void CmOk() override
    {
        std::string text = AddToComboHistory(ui.combo100, BreakpointHistory);
        text += "," + EditText(ui.edit101, kHistoryTextBytes);
        std::string command = EditText(ui.edit102, kBreakCommandLimit);
        if (!command.empty())
            text += "," + command;
        if (RunAction(text, ActionBreakpointCommand)) {
            done(Accepted);
            return;
        }
        // The part the debugger refused takes the keyboard: the count when
        // it was the bad data, else the address.
        FocusField(EngineMessageWord == kMessageBadData + 1 ? static_cast<QWidget*>(ui.edit101) : ui.combo100);
    }
};

}   // namespace dialogs

int FindDialog(TVDWindow& window, std::string& text) { return dialogs::FindDialog(window, text).Execute(); }

int BreakPointDialog(QWidget* parent) { return dialogs::BreakPointDialog(parent).Execute(); }
