// The dialogs of the application's commands: the open-file dialog of File >
// Load, the display-font dialog, and the entries of the dialogs still to
// come, which end as their Cancel would.
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <algorithm>
#include <cstring>

#include "shell/command_ids.h"
#include "shell/dialog_base.h"
#include "shell/font_dialog.h"
#include "shell/frame.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "shell/vdwindow.h"
#include "shell/yfont.h"

namespace {

constexpr uint8_t kFrontZOrder = 12;   // the window just behind the active one

// The open-file dialog opens centred over the main frame, as the user left
// it: the filter chosen last (FilterIndex counts from 1; 0 is the first),
// the folder, and in it the file last loaded.
int RunFileLoadDialog(QWidget* parent, OpenFileData& data)
{
    QFileDialog dialog(parent, QString(), SjisToQString(data.InitialDir.c_str()), OpenFileFilter(data.Filter.c_str()));
    // Qt's own dialog, which can be centred; it matches the patterns in any
    // case, as program files are named either way.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = dialog.nameFilters();
    if (data.FilterIndex > 0 && data.FilterIndex <= static_cast<uint32_t>(filters.size()))
        dialog.selectNameFilter(filters[static_cast<int>(data.FilterIndex) - 1]);
    const QFileInfo last(SjisToQString(data.FileName));
    if (data.FileName[0] && last.absolutePath() == QFileInfo(dialog.directory().path()).absoluteFilePath())
        dialog.selectFile(last.fileName());
    dialog.adjustSize();
    CenterWindowOverFrame(&dialog);
    const int result = RunDialog(dialog);
    data.FilterIndex = static_cast<uint32_t>(filters.indexOf(dialog.selectedNameFilter()) + 1);
    data.InitialDir = QStringToSjis(dialog.directory().absolutePath()).toStdString();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    QString name = dialog.selectedFiles().front();
    QByteArray sjis = QStringToSjis(name);
    if (static_cast<size_t>(sjis.size()) >= sizeof data.FileName)
        return IDCANCEL;   // never a cut name
    std::memcpy(data.FileName, sjis.constData(), sjis.size() + 1);
    return IDOK;
}

// The font a window shows, as the dialog starts from: its character height
// (the cell height without the internal leading), as a negative height so
// that the chosen font is not taken for a cell height and grows.
LogFont CurrentWindowFont(const TVDWindow& window)
{
    LogFont font = LayoutFont(*window.Layout);
    font.lfHeight = -QFontInfo(*window.Font).pixelSize();
    font.lfWidth = window.Metrics.tmAveCharWidth;
    return font;
}

// The windows of the front group keep their order: the one behind the
// active window, then the active one, come to the top.
void RestoreFrontOrder(TVDWindow& active)
{
    for (TVDWindow* window : DebugWindowTable)
        if (window && window != &active && window->Layout && window->Layout->zOrder == kFrontZOrder)
            window->BringToTop();
    active.BringToTop();
    active.SelectionState &= ~kSelectJustActivated;
}

}   // namespace

FileLoadDialogHook TFileLoadVDDialog = RunFileLoadDialog;
FontDialogHook TFontDlg = RunFontDialog;

void TMDIApp::CmDisplayFont()
{
    TVDWindow* window = ActiveWindowKind < kDebugWindowCount ? DebugWindowTable[ActiveWindowKind] : nullptr;
    if (!window || !window->Font)
        return;
    LogFont font = CurrentWindowFont(*window);
    if (TFontDlg(Frame, font) != IDOK)
        return;
    window->SetFont(font);
    if (window->Kind == KindMemo || window->Kind >= KindCommand)
        RestoreFrontOrder(*window);
}

// Each pair "text|patterns" becomes "text (patterns)" with the patterns
// apart by blanks, as Qt reads them.
QString OpenFileFilter(const char* sjisFilter)
{
    QStringList parts = SjisToQString(sjisFilter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString text = parts[i].section('(', 0, 0).trimmed();
        filters << text + " (" + parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ') + ")";
    }
    return filters.join(";;");
}
