// The range and value of an inspected item, the memory window's address
// and its data entry.
#include "shell/dialog_data.h"

#include <QComboBox>
#include <QLineEdit>

#include "engine/handover.h"
#include "shell/combo_history.h"
#include "shell/dialog_base.h"
#include "shell/sjis_text.h"
#include "ui_inspect_change.h"
#include "ui_inspect_range.h"
#include "ui_memory_address.h"
#include "ui_memory_enter.h"

namespace dialogs {

// One history combo whose text goes to the inspect window's operation.
template <class Form> class InspectTextDialog : public TFormDialog<Form> {
public:
    // Action is held by reference, so the function passed in must outlive the dialog; the free
    // functions below keep it alive through Execute.
    InspectTextDialog(QWidget* parent, unsigned help, TComboBoxData* history, const InspectTextAction& action)
        : TFormDialog<Form>(parent, help)
        , History(history)
        , Action(action)
    {
    }

protected:
    void SetupWindow() override { BindHistory(this->ui.combo100, History); }
    void CmOk() override
    {
        // The text enters the history before the action runs, so a refused text is still
        // remembered. Only an answer of 1 closes the dialog.
        if (Action(AddToComboHistory(this->ui.combo100, History)) == 1)
            this->done(QDialog::Accepted);
    }

private:
    TComboBoxData* History;
    const InspectTextAction& Action;
};

class InsRngDialog : public InspectTextDialog<Ui::InspectRangeDialog> {
public:
    InsRngDialog(QWidget* parent, const InspectTextAction& action)
        : InspectTextDialog(parent, 1031, InspectRangeHistory, action)
    {
    }
};

class InsChgDialog : public InspectTextDialog<Ui::InspectChangeDialog> {
public:
    InsChgDialog(QWidget* parent, const InspectTextAction& action)
        : InspectTextDialog(parent, 1024, InspectChangeHistory, action)
    {
    }
};

class MemAdrDialog : public TFormDialog<Ui::MemoryAddressDialog> {
public:
    MemAdrDialog(QWidget* parent, TComboBoxData& history, uint32_t items, const MemoryRegionAction& action)
        : TFormDialog(parent, 1066)
        , History(history)
        , Items(items)
        , Action(action)
    {
    }

protected:
    void SetupWindow() override
    {
        BindHistory(ui.combo100, &History);
        ui.edit101->setText(QString::number(Items));
    }
    void CmOk() override
    {
        // The region text is the address, a comma, then the items field clipped to 30 bytes; text
        // A and 8 items give "A,8". Only the address enters a history.
        std::string text = AddToComboHistory(ui.combo100, &History) + "," + EditText(ui.edit101, kHistoryTextBytes);
        // The engine parses the text, and on failure the dialog stays open.
        if (!RunAction(text, ActionParseAddress))
            return;
        // After a successful parse, the first two request words hold the address and the item
        // count.
        if (Action(static_cast<uint32_t>(UiRequestArgs.a1), static_cast<uint32_t>(UiRequestArgs.a2)) == 1)
            done(Accepted);
    }

private:
    TComboBoxData& History;
    uint32_t Items;
    const MemoryRegionAction& Action;
};

class MemEnterDialog : public TFormDialog<Ui::MemoryEnterDialog> {
public:
    MemEnterDialog(QWidget* parent, TComboBoxData& addresses, TComboBoxData& data, const MemoryEntryAction& action)
        : TFormDialog(parent, 1027)
        , Addresses(addresses)
        , Data(data)
        , Action(action)
    {
    }

protected:
    void SetupWindow() override
    {
        BindHistory(ui.combo100, &Addresses);
        BindHistory(ui.combo102, &Data);
        // Remembering the starting texts lets OK skip the histories when nothing changed, so
        // writing the same values again does not reorder them.
        Remember(Addresses.Selection, Data.Selection);
    }
    void CmOk() override
    {
        std::string address = ComboText(ui.combo100), data = ComboText(ui.combo102);
        // Both combos are added together when either one changed.
        if (address != RememberedAddress || data != RememberedData) {
            AddToComboHistory(ui.combo100, &Addresses);
            AddToComboHistory(ui.combo102, &Data);
        }
        // Only the address text is parsed; the data goes to the action as typed.
        if (!RunAction(address, ActionParseAddress))
            return;
        // A non-zero answer leaves the dialog as it is, for the user to correct.
        if (Action(static_cast<uint32_t>(UiRequestArgs.a1), address, data) != 0)
            return;
        // The action rewrote both texts to the next field's address and present value. Showing
        // them and selecting the data readies the next entry without closing.
        ui.combo100->setEditText(SjisToQString(address.c_str()));
        ui.combo102->setEditText(SjisToQString(data.c_str()));
        ui.combo102->lineEdit()->selectAll();
        ui.combo102->setFocus();
        // The new texts become the baseline, so pressing OK again unchanged adds nothing to the
        // histories.
        Remember(address, data);
    }

private:
    void Remember(const std::string& address, const std::string& data)
    {
        RememberedAddress = address;
        RememberedData = data;
    }

    TComboBoxData& Addresses;
    TComboBoxData& Data;
    const MemoryEntryAction& Action;
    std::string RememberedAddress, RememberedData;
};

}   // namespace dialogs

int InsRngDialog(QWidget* parent, const InspectTextAction& setRange)
{
    return dialogs::InsRngDialog(parent, setRange).Execute();
}

int InsChgDialog(QWidget* parent, const InspectTextAction& changeValue)
{
    // Clearing the shared history's current text makes the value box open empty each time; its
    // entries stay.
    if (InspectChangeHistory)
        InspectChangeHistory->Selection.clear();
    return dialogs::InsChgDialog(parent, changeValue).Execute();
}

int MemAdrDialog(QWidget* parent, TComboBoxData& addressHistory, uint32_t itemsPerLine,
                 const MemoryRegionAction& setRegion)
{
    return dialogs::MemAdrDialog(parent, addressHistory, itemsPerLine, setRegion).Execute();
}

int MemEnterDialog(QWidget* parent, TComboBoxData& addressHistory, TComboBoxData& dataHistory,
                   const MemoryEntryAction& enterData)
{
    return dialogs::MemEnterDialog(parent, addressHistory, dataHistory, enterData).Execute();
}
