// The about box: the product name, the copyright line and the file version
// from the program's version information; a text the information lacks
// keeps the template's placeholder.
#include <QLabel>

#include "shell/combo_history.h"
#include "shell/dialog_base.h"
#include "shell/mdiapp.h"
#include "shell/sjis_text.h"
#include "shell/vdver.h"
#include "ui_about.h"

namespace {

constexpr size_t kStaticTextLimit = 255;

void ShowValue(QLabel* label, int found, const char* value)
{
    if (found)
        label->setText(SjisToQString(ClipSjisText(value, kStaticTextLimit).c_str()));
}

}   // namespace

namespace dialogs {

class TAboutDlg : public TFormDialog<Ui::AboutDialog> {
public:
    explicit TAboutDlg(QWidget* parent)
        : TFormDialog(parent, 0)
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);   // no system menu
    }

protected:
    void SetupWindow() override
    {
        VDVer version(nullptr);
        const char* value = nullptr;
        int found = version.ProductName(value);
        ShowValue(ui.static100, found, value);
        found = version.FileVersion(value);
        ShowValue(ui.static101, found, value);
        found = version.LegalCopyright(value);
        ShowValue(ui.static102, found, value);
    }
};

}   // namespace dialogs

int TAboutDlg(QWidget* parent) { return dialogs::TAboutDlg(parent).Execute(); }
