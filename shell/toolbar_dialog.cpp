// The tool-bar dialog works on its two lists only: ToolbarLayout takes the
// tool-bar list's commands on OK, and Cancel discards every edit.
#include "shell/toolbar_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <map>

#include "engine/options.h"
#include "platform/system/string_resource.h"
#include "shell/bars.h"
#include "shell/command_ids.h"
#include "shell/dialog_base.h"
#include "shell/help_window.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "shell/vd_listbox.h"
#include "shell/window_icons.h"
#include "ui_toolbar_settings.h"

// Entry 1, the first real command, is also the glyph that Glyph falls back to for a command
// missing from the map.
const int32_t ToolbarCommandTable[] = {
    -1,
    kCmLoadProgram,
    kCmReloadProgram,
    kCmGo,
    kCmTrace,
    kCmStep,
    kCmReturn,
    kCmForceBreak,
    kCmAddWatch,
    kCmInspect,
    kCmHints,
    kCmToolBarPosition,
    kCmWindowColours,
    kCmDisplayFont,
    kCmFind,
    kCmFindNext,
    kCmModule,
    kCmRestoreLayout1,
    kCmRestoreLayout2,
    kCmRestoreLayout3,
    kCmCascade,
    kCmTile,
    kCmPaste,
    kCmPageCopy,
    kCmToolBarSettings,
    kCmResizeMode,
    kCmSourceDisasmSwitch,
    kCmHelpContents,
    kCmExit,
    -2,
};

namespace {

// The same codes as in ToolbarCommandTable, DefaultToolbarLayout and ToolbarLayout.
constexpr int32_t kSeparator = -1, kLayoutEnd = -2;
// A command's caption string is its id plus this offset; its description is the string with the
// command's own id.
constexpr unsigned kCaptionOffset = 1000;
constexpr unsigned kHelpContext = 1015;
constexpr unsigned kStringToolbarFull = 2395;
constexpr int kStringSize = 1024;

// Answers an empty string when the resource cannot be loaded; otherwise the text is converted with
// SjisToQString.
QString LoadedText(unsigned id)
{
    char text[kStringSize];
    return LoadStringResource(id, text, sizeof text) ? SjisToQString(text) : QString();
}

// Separators have no resource; their caption is chosen by JapaneseTextFlag.
QString Caption(int32_t command)
{
    if (command == kSeparator)
        return JapaneseTextFlag ? "- ｾﾊﾟﾚｰﾀ -" : "- Separator -";
    return LoadedText(static_cast<unsigned>(command) + kCaptionOffset);
}

QString Description(int32_t command)
{
    if (command == kSeparator)
        return JapaneseTextFlag ? "ｾﾊﾟﾚｰﾀ" : "Separator";
    return LoadedText(static_cast<unsigned>(command));
}

// The row must exist, since the item is dereferenced; the command is the UserRole value set by
// MadeItem.
int32_t CommandAt(const QListWidget* list, int row) { return list->item(row)->data(Qt::UserRole).toInt(); }

// The item has no list until the caller adds it, which then owns it.
QListWidgetItem* MadeItem(int32_t command)
{
    auto* item = new QListWidgetItem(Caption(command));
    item->setData(Qt::UserRole, command);
    return item;
}

}   // namespace

namespace dialogs {

// Edits the two lists: list101 offers every table entry, and list102 is the tool bar being built.
class TCustomDialog : public TFormDialog<Ui::ToolbarSettingsDialog> {
public:
    explicit TCustomDialog(QWidget* parent)
        : TFormDialog(parent, kHelpContext)
    {
        // ToolbarList 1 marks the tool-bar list: only it reports Delete, and only its selection
        // drives Up and Down.
        ui.list101->ToolbarList = 0;
        ui.list102->ToolbarList = 1;
        for (TToolListBox* list : {ui.list101, ui.list102}) {
            // Each item is drawn by ToolItemDelegate, with its glyph taken from this dialog's
            // Glyphs map.
            list->setItemDelegate(new ToolItemDelegate(list, [this](int32_t command) { return Glyph(command); }));
            list->setUniformItemSizes(false);
            connect(list, &QListWidget::currentRowChanged, this, [this, list] { SelectionChanged(*list); });
        }
        ui.list101->FocusGained = [this] { ButtonListFocused(); };
        ui.list102->FocusGained = [this] { ToolbarListFocused(); };
        ui.list102->DeletePressed = [this] { CmDelete(); };
        // The description label is one text line plus 2 pixels high.
        ui.static100->setFixedHeight(ui.static100->fontMetrics().height() + 2);
        connect(ui.button103, &QPushButton::clicked, this, [this] { CmReset(); });
        connect(ui.button104, &QPushButton::clicked, this, [this] { CmAdd(); });
        connect(ui.button105, &QPushButton::clicked, this, [this] { CmDelete(); });
        connect(ui.button106, &QPushButton::clicked, this, [this] { CmUp(); });
        connect(ui.button107, &QPushButton::clicked, this, [this] { CmDown(); });
    }

protected:
    void SetupWindow() override
    {
        // The button list takes every table entry up to -2, and every non-separator gets a 20 by
        // 20 glyph.
        for (const int32_t* entry = ToolbarCommandTable; *entry != kLayoutEnd; ++entry) {
            ui.list101->addItem(MadeItem(*entry));
            if (*entry != kSeparator)
                Glyphs[*entry] = DebuggerIcon(static_cast<uint16_t>(*entry)).pixmap(20, 20);
        }
        // Reads the current layout up to its -2, and never past kToolbarLayoutSize.
        for (int i = 0; i < kToolbarLayoutSize && ToolbarLayout[i] != kLayoutEnd; ++i)
            ui.list102->addItem(MadeItem(ToolbarLayout[i]));
        for (TToolListBox* list : {ui.list101, ui.list102})
            if (list->count())
                list->setCurrentRow(0);
    }

    void CmOk() override
    {
        // At most kToolbarItemLimit entries are written, then -2 after them. Example: 5 items fill
        // entries 0 to 4 and put -2 at 5. Cancel writes nothing.
        int count = std::min(ui.list102->count(), kToolbarItemLimit);
        for (int row = 0; row < count; ++row)
            ToolbarLayout[row] = CommandAt(ui.list102, row);
        ToolbarLayout[count] = kLayoutEnd;
        done(Accepted);
    }

private:
    // A command the table lacks shows the first button's glyph.
    QPixmap Glyph(int32_t command) const
    {
        auto found = Glyphs.find(command);
        return found != Glyphs.end() ? found->second : Glyphs.at(ToolbarCommandTable[1]);
    }

    void SelectionChanged(TToolListBox& list)
    {
        int row = list.currentRow();
        // With no row selected, the separator's description is shown.
        ui.static100->setText(Description(row < 0 ? kSeparator : CommandAt(&list, row)));
        if (list.ToolbarList)
            FollowToolbarSelection();
    }

    // Up and Down follow the tool-bar list's selection.
    void FollowToolbarSelection()
    {
        // Up is allowed from row 1 on, and Down on any row but the last; with no selection (-1)
        // both are off.
        int row = ui.list102->currentRow(), last = ui.list102->count() - 1;
        ui.button106->setEnabled(row > 0);
        ui.button107->setEnabled(row >= 0 && row < last);
    }

    // From the button list only Add applies.
    void ButtonListFocused()
    {
        ui.button104->setEnabled(true);
        for (QPushButton* button : {ui.button105, ui.button106, ui.button107})
            button->setEnabled(false);
        SelectionChanged(*ui.list101);
    }

    // Delete, Up and Down are switched on together first; SelectionChanged then narrows Up and
    // Down to the selected row.
    void ToolbarListFocused()
    {
        bool selected = ui.list102->currentRow() >= 0;
        ui.button104->setEnabled(false);
        for (QPushButton* button : {ui.button105, ui.button106, ui.button107})
            button->setEnabled(selected);
        SelectionChanged(*ui.list102);
    }

    // Replaces only the dialog's list with DefaultToolbarLayout; ToolbarLayout changes only on OK.
    void CmReset()
    {
        ui.list102->clear();
        for (const int32_t* entry = DefaultToolbarLayout; *entry != kLayoutEnd; ++entry)
            ui.list102->addItem(MadeItem(*entry));
        ui.list102->setCurrentRow(0);
    }

    // The bar's room is checked here, so that OK never has to drop a button.
    void CmAdd()
    {
        int from = ui.list101->currentRow();
        // Nothing is added without a selection in the button list.
        if (from < 0)
            return;
        // A full bar shows a message and leaves both lists unchanged.
        if (ui.list102->count() >= kToolbarItemLimit) {
            char text[kStringSize];
            LoadStringResource(kStringToolbarFull, text, sizeof text);
            ShowMessageBox(this, text, "VELDRIN", MB_OK | MB_ICONINFORMATION);
            return;
        }
        // Inserts after the tool bar's selection; with none, currentRow is -1, so the item goes at
        // the end. Example: row 2 selected inserts at 3.
        int at = ui.list102->currentRow() + 1;
        if (at == 0)
            at = ui.list102->count();
        // The same command or separator may be added any number of times.
        ui.list102->insertItem(at, MadeItem(CommandAt(ui.list101, from)));
        ui.list102->setCurrentRow(at);
    }

    void CmDelete()
    {
        int row = ui.list102->currentRow();
        // The last remaining item is never deleted, and nothing happens without a selection.
        if (ui.list102->count() == 1 || row < 0)
            return;
        delete ui.list102->takeItem(row);
        // The selection stays at the same index, or moves to the new last row. Example: deleting
        // row 3 of 4 selects row 2.
        ui.list102->setCurrentRow(std::min(row, ui.list102->count() - 1));
        if (ui.list102->currentRow() < 0)
            ui.button105->setEnabled(false);
        // The list moved its selection while the item was still counted:
        // the description and Up and Down follow the list as it is now.
        SelectionChanged(*ui.list102);
    }

    void CmUp()
    {
        int row = ui.list102->currentRow();
        if (row < 1)
            return;
        Move(row, row - 1);
    }

    void CmDown()
    {
        int row = ui.list102->currentRow();
        if (row < 0 || row == ui.list102->count() - 1)
            return;
        Move(row, row + 1);
    }

    // The same item object is taken out and reinserted, so its data travels with it, and the
    // selection follows it.
    void Move(int from, int to)
    {
        QListWidgetItem* item = ui.list102->takeItem(from);
        ui.list102->insertItem(to, item);
        ui.list102->setCurrentRow(to);
    }

    // Command to 20 by 20 glyph, filled once in SetupWindow; separators have no entry.
    std::map<int32_t, QPixmap> Glyphs;
};

}   // namespace dialogs

// Runs the dialog modally and answers Execute's result.
int TCustomDialog(QWidget* parent) { return dialogs::TCustomDialog(parent).Execute(); }
