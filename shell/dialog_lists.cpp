// The list dialogs of two engine requests: the module to show, and a line
// of the command history or a symbol's extension for the command line.
#include <QFontDatabase>
#include <QListWidget>
#include <cstdio>
#include <cstring>

#include "engine/handover.h"
#include "engine/task.h"
#include "program/modules.h"
#include "program/name_pool.h"
#include "shell/data_dialogs.h"
#include "shell/dialog_base.h"
#include "shell/sjis_text.h"
#include "ui_history_list.h"
#include "ui_module_list.h"

namespace {

constexpr uintptr_t kNoModuleAnswer = 0xFFFFu << 16;
constexpr size_t kListTextSize = 1024;   // the engine's text buffer of the list request

QString ModuleNameText(uint32_t module)
{
    char name[kModuleNameSize] = "";
    if (SourceModule* record = GetModuleRecord(module))
        GetNameText(record->name, name);
    return SjisToQString(name);
}

}   // namespace

void (*FetchListEntry)() = ResumeDebuggerTask;

namespace dialogs {

// The request words: the count and first selection, the sorted positions,
// the module numbers. The answer goes into the high half of the first word.
class ModuleDialog : public TFormDialog<Ui::ModuleListDialog> {
public:
    explicit ModuleDialog(QWidget* parent)
        : TFormDialog(parent, 1073)
    {
        connect(ui.list100, &QListWidget::itemDoubleClicked, this, [this] { CmOk(); });
    }

protected:
    void SetupWindow() override
    {
        uint32_t count = UiRequestArgs.a1 & 0xFFFF;
        auto* positions = reinterpret_cast<const uint16_t*>(UiRequestArgs.a2);
        auto* modules = reinterpret_cast<const uint16_t*>(UiRequestArgs.a3);
        for (uint32_t i = 0; i < count; ++i)
            ui.list100->addItem(ModuleNameText(modules[positions[i]]));
        ui.list100->setCurrentRow(static_cast<int>(UiRequestArgs.a1 >> 16 & 0xFFFF));
        UiRequestArgs.a1 = (UiRequestArgs.a1 & 0xFFFF) | kNoModuleAnswer;
    }
    void CmOk() override
    {
        int row = ui.list100->currentRow();
        if (row >= 0)
            UiRequestArgs.a1 = (UiRequestArgs.a1 & 0xFFFF) | static_cast<uintptr_t>(row) << 16;
        done(Accepted);
    }
};

// The request words: the mode (0 symbol extensions), the count and the text
// buffer, which holds the next entry after each resume of the engine. The
// symbols are sorted; the history keeps the order it was typed in, oldest
// at the top, each line numbered.
class HistSymExtDialog : public TFormDialog<Ui::HistoryListDialog> {
public:
    explicit HistSymExtDialog(QWidget* parent)
        : TFormDialog(parent, UiRequestArgs.a1 == 0 ? 1012 : 1009)
        , History(UiRequestArgs.a1 != 0)
    {
        connect(ui.list100, &QListWidget::itemDoubleClicked, this, [this] { CmOk(); });
        ui.list100->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }

protected:
    void SetupWindow() override
    {
        setWindowTitle(History ? "ｺﾏﾝﾄﾞ履歴" : "ｼﾝﾎﾞﾙ拡張");
        auto* buffer = reinterpret_cast<char*>(UiRequestArgs.a3);
        uintptr_t count = UiRequestArgs.a2;
        for (uintptr_t i = 0; i < count; ++i) {
            FetchListEntry();
            buffer[kListTextSize - 1] = 0;
            AddEntry(buffer, static_cast<unsigned long>(count - i));
        }
        if (!History)
            ui.list100->sortItems();
        ui.list100->setCurrentRow(History ? ui.list100->count() - 1 : 0);
    }
    void CmOk() override
    {
        QListWidgetItem* item = ui.list100->currentItem();
        if (!item)
            return CmCancel();
        QByteArray text = item->data(Qt::UserRole).toByteArray();
        size_t size = std::min<size_t>(text.size(), kListTextSize - 1);
        auto* buffer = reinterpret_cast<char*>(UiRequestArgs.a3);
        std::memcpy(buffer, text.constData(), size);
        buffer[size] = 0;
        done(Accepted);
    }
    void CmCancel() override
    {
        UiRequestArgs.a3 = 0;
        done(Rejected);
    }

private:
    // The history arrives newest first: each entry goes above the ones before.
    void AddEntry(const char* text, unsigned long number)
    {
        QString shown = SjisToQString(text);
        if (History)
            shown = QString::asprintf("%3lu: ", number) + shown;
        auto* item = new QListWidgetItem(shown);
        item->setData(Qt::UserRole, QByteArray(text));
        ui.list100->insertItem(History ? 0 : ui.list100->count(), item);
    }

    bool History;
};

}   // namespace dialogs

// Without the engine's arrays there is nothing to list: no module chosen.
void ModuleDialog(QWidget* parent)
{
    if (!UiRequestArgs.a2 || !UiRequestArgs.a3) {
        UiRequestArgs.a1 = (UiRequestArgs.a1 & 0xFFFF) | kNoModuleAnswer;
        return;
    }
    dialogs::ModuleDialog(parent).Execute();
}

void HistSymExtDialog(QWidget* parent) { dialogs::HistSymExtDialog(parent).Execute(); }
