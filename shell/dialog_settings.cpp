// The small entry dialogs: state settings, a line or address to show, an
// expression to inspect or watch, a trace frame to jump to.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cstring>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "program/symbols.h"
#include "shell/combo_history.h"
#include "shell/data_dialogs.h"
#include "shell/dialog_base.h"
#include "shell/sjis_text.h"
#include "ui_code_line.h"
#include "ui_expression.h"
#include "ui_state_settings.h"
#include "ui_trace_frame.h"

namespace dialogs {

// The execution-mode radios are shown, but have no effect: greyed out.
class TOptDlg : public TFormDialog<Ui::StateSettingsDialog> {
public:
    explicit TOptDlg(QWidget* parent)
        : TFormDialog(parent, 100)
    {
    }

protected:
    void SetupWindow() override
    {
        // The checkbox shows CaseSensitiveNames as any nonzero value; OK writes it back as exactly
        // 1 or 0.
        ui.check105->setChecked(CaseSensitiveNames != 0);
        for (QRadioButton* radio : {ui.radio101, ui.radio102, ui.radio103})
            radio->setEnabled(false);
    }
    void CmOk() override
    {
        CaseSensitiveNames = ui.check105->isChecked() ? 1 : 0;
        done(Accepted);
    }
};

class CodeLineDialog : public TFormDialog<Ui::CodeLineDialog> {
public:
    // The resource number follows the code pane's mode, 1063 for source and 1000 otherwise.
    // SetupWindow reads the same mode for the title and label.
    explicit CodeLineDialog(QWidget* parent)
        : TFormDialog(parent, CodePane.paneMode == kPaneSource ? 1063 : 1000)
    {
    }

protected:
    void SetupWindow() override
    {
        bool source = CodePane.paneMode == kPaneSource;
        setWindowTitle(source ? "行番号指定" : "ｱﾄﾞﾚｽ指定");
        ui.label100->setText(source ? "行番号(&L)" : "ｱﾄﾞﾚｽ(&A)");
    }
    void CmOk() override
    {
        std::string text = EditText(ui.edit101, kHistoryTextBytes);
        // An empty entry does nothing, and a jump the engine refuses also keeps the dialog open so
        // the entry can be corrected.
        if (!text.empty() && RunAction(text, ActionJumpCodePane))
            done(Accepted);
    }
};

class InsWatchString : public TFormDialog<Ui::ExpressionDialog> {
public:
    InsWatchString(QWidget* parent, int inspect, char* result)
        : TFormDialog(parent, inspect ? 1003 : 1006)
        , Inspect(inspect)
        , Result(result)
    {
        // Emptied before the dialog shows, so the caller finds an empty string unless OK copies
        // text in.
        Result[0] = 0;
    }

protected:
    void SetupWindow() override
    {
        setWindowTitle(Inspect ? "ｲﾝｽﾍﾟｸﾄ設定" : "ｳｫｯﾁ設定");
        ui.label100->setText(Inspect ? "ｲﾝｽﾍﾟｸﾄ(&I)" : "ｳｫｯﾁ(&W)");
        BindHistory(ui.combo101, ExpressionHistory);
    }
    void CmOk() override
    {
        std::string text = AddToComboHistory(ui.combo101, ExpressionHistory);
        // The copy includes the terminating zero.
        std::memcpy(Result, text.c_str(), text.size() + 1);   // at most 31 of the 1024 bytes
        done(Accepted);
    }
    void CmCancel() override
    {
        Result[0] = 0;
        done(Rejected);
    }

private:
    int Inspect;
    char* Result;
};

class HistFadrDialog : public TFormDialog<Ui::TraceFrameDialog> {
public:
    HistFadrDialog(QWidget* parent, uint32_t* result)
        : TFormDialog(parent, 1070)
        , Result(result)
    {
    }

protected:
    // The frame the caller offers, selected so that typing replaces it.
    void SetupWindow() override
    {
        // The frame is shown as a signed number, so 0xFFFFFFFF appears as -1.
        ui.edit100->setText(QString::number(static_cast<int32_t>(*Result)));
        ui.edit100->selectAll();
    }

    void CmOk() override
    {
        std::string text = EditText(ui.edit100, kHistoryTextBytes);
        // The text goes to the engine prefixed with "0,". When it is empty or refused, the dialog
        // stays open and *Result keeps its old value.
        if (text.empty() || !RunAction("0," + text, ActionParseAddress))
            return;
        *Result = static_cast<uint32_t>(UiRequestArgs.a2);
        done(Accepted);
    }

private:
    uint32_t* Result;
};

}   // namespace dialogs

// The settings dialog's result is not passed on; the other wrappers return what Execute returns.
void TOptDlg(QWidget* parent) { dialogs::TOptDlg(parent).Execute(); }

int CodeLineDialog(QWidget* parent) { return dialogs::CodeLineDialog(parent).Execute(); }

int InsWatchString(QWidget* parent, int inspect, char* result)
{
    return dialogs::InsWatchString(parent, inspect, result).Execute();
}

int HistFadrDialog(QWidget* parent, uint32_t* result) { return dialogs::HistFadrDialog(parent, result).Execute(); }
