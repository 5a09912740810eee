#include "shell/break_window.h"

#include <QAction>
#include <QMenu>
#include <cstring>

#include "engine/breakpoints.h"
#include "engine/code_events.h"
#include "engine/handover.h"
#include "platform/system/beep.h"
#include "resources/message_ids.h"
#include "shell/command_ids.h"
#include "shell/data_dialogs.h"
#include "shell/mainwindow.h"
#include "shell/message_boxes.h"
#include "shell/response_table.h"
#include "target/cpu_settings.h"

namespace {

// Operation words of the break window's engine code.
constexpr uint16_t kToggle = 0x0000, kRefreshToEnd = 0x2001, kDelete = 0x4000, kDeleteAll = 0x8000;
constexpr uint32_t kRowCountMask = 0x7FFF;

const ResponseEntry<TBreakWindow> kBreakWindowResponses[] = {
    {kCmBreakAdd, &TBreakWindow::CmAdd, &TBreakWindow::CeAdd},
    {kCmBreakAdd + 1, &TBreakWindow::CmToggle, &TBreakWindow::CeToggle},
    {kCmBreakAdd + 2, &TBreakWindow::CmDelete, &TBreakWindow::CeDelete},
    {kCmBreakAdd + 3, &TBreakWindow::CmDeleteAll, &TBreakWindow::CeDeleteAll},
    {kCmBreakAdd + 5, &TBreakWindow::CmLoad, &TBreakWindow::CeLoad},
    {kCmBreakAdd + 6, &TBreakWindow::CmSave, &TBreakWindow::CeSave},
};

uint32_t SoftwareCount() { return SoftwareBreakpointTable.count; }

// The non-empty lines of a saved breakpoint text: one breakpoint each.
uint32_t SavedTextEntries(const char* text)
{
    uint32_t lines = 0;
    for (const char* p = text; *p;) {
        std::size_t n = std::strcspn(p, "\r\n");
        if (n)
            ++lines;
        p += n;
        p += std::strspn(p, "\r\n");
    }
    return lines;
}

}   // namespace

TBreakWindow::TBreakWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindBreak)
{
    setObjectName(GetClassName());
    HeaderRows = 1;
    CursorRow = 1;
}

bool TBreakWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kBreakWindowResponses, event) || TSubWindow::Find(event);
}

int TBreakWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    if (row == 0)
        line = 0;
    if (TSubWindow::GetLine(row, line, buffer, size))
        return kLineNormal;
    if (row == 0 || TotalLines > 1) {
        char work[kLineWorkSize];
        work[0] = ' ';
        FormatBreakListRow(line, work + (row == 0), sizeof work - 1);
        CopyLineText(buffer, size, work);
    }
    return row != 0 && row == CursorRow ? kLineCursor : kLineNormal;
}

void TBreakWindow::Recount()
{
    RowCount = static_cast<uint16_t>(CountBreakListRows());
    TotalLines = RowCount & kRowCountMask;
}

void TBreakWindow::Update(int)
{
    Recount();
    // A breakpoint was added: the end of the list comes into view.
    if (UiRequestCode == RequestBreakWindow && (UiRequestArgs.a1 & 1) && TotalLines > 1) {
        if (TotalLines > Rows) {
            SavedTopLine = TotalLines - Rows;
            SavedCursorRow = static_cast<uint16_t>(Rows - 1);
        } else {
            SavedTopLine = 0;
            SavedCursorRow = static_cast<uint16_t>(TotalLines - 1);
        }
    }
    TSubWindow::Update(1);
}

bool TBreakWindow::IsHardwareHeader(uint32_t line) const { return line == SoftwareCount() + 1; }

int TBreakWindow::ChannelOf(uint32_t line) const
{
    return line >= SoftwareCount() + 2 ? static_cast<int>(line - (SoftwareCount() + 2)) : -1;
}

void TBreakWindow::ActivateRow(uint16_t keys, const QPoint& point)
{
    TSubWindow::ActivateRow(keys, point);
    uint32_t line = 0;
    if (CursorRow != 0 && SelectedListLine(&line) && !IsHardwareHeader(line))
        PostLineAction(kToggle);
}

void TBreakWindow::PostBreakAction(uint16_t word)
{
    if (!RequireTargetStopped())
        return;
    if (TotalLines <= HeaderRows) {
        SystemBeep();
        return;
    }
    UiRequestArgs.a1 = word;
    PostRunCommand(kCodeBreakWindow);
}

void TBreakWindow::PostLineAction(uint16_t operation)
{
    uint32_t line = 0;
    if (!SelectedListLine(&line)) {
        SystemBeep();
        return;
    }
    PostBreakAction(static_cast<uint16_t>(operation | (line & 0xFF)));
}

void TBreakWindow::Reloaded()
{
    Recount();
    PostBreakAction(kRefreshToEnd);
}

void TBreakWindow::CmAdd()
{
    if (!RequireTargetStopped())
        return;
    if (SoftwareCount() >= kMaxBreakpoints) {
        SystemBeep();
        return;
    }
    if (BreakPointDialog(this) == IDOK)
        Reloaded();
}

void TBreakWindow::CmToggle() { PostLineAction(kToggle); }
void TBreakWindow::CmDelete() { PostLineAction(kDelete); }
void TBreakWindow::CmDeleteAll() { PostBreakAction(kDeleteAll); }

void TBreakWindow::CmSave()
{
    if (!RequireTargetStopped())
        return;
    if (SoftwareCount() == 0) {
        SystemBeep();
        return;
    }
    RunEngineAction("", ActionSaveBreakpoints);
}

// The reload forgets the errors of its lines; a line that set no
// breakpoint is reported here.
void TBreakWindow::CmLoad()
{
    if (!RequireTargetStopped())
        return;
    if (!SavedBreakpointText) {
        SystemBeep();
        return;
    }
    const uint32_t before = SoftwareCount();
    const bool failed = RunEngineAction("", ActionReloadBreakpoints) != 0;
    if (!failed && SoftwareCount() - before < SavedTextEntries(SavedBreakpointText))
        SetMessage(kMessageCommandError, MessagePlain);
    Reloaded();
}

void TBreakWindow::CmHwBreak()
{
    if (!RequireTargetStopped())
        return;
    uint32_t line = 0;
    const int channel = SelectedListLine(&line) ? ChannelOf(line) : -1;
    CmdHwBreak(this, channel < 0 ? 0 : channel, kModeDialog, 0);
    Update(1);
}

bool TBreakWindow::CeAdd() const { return SoftwareCount() < kMaxBreakpoints && TargetStopped(); }

bool TBreakWindow::CeLineOperation(intptr_t hardwareOperation) const
{
    uint32_t line = 0;
    if (!SelectedListLine(&line) || IsHardwareHeader(line))
        return false;
    const int channel = ChannelOf(line);
    if (channel >= 0)
        return CmdHwBreak(nullptr, channel, kModeCache, hardwareOperation) != 0;
    return TotalLines > HeaderRows && TargetStopped();
}

bool TBreakWindow::CeToggle() const { return CeLineOperation(kHwBreakToggle); }
bool TBreakWindow::CeDelete() const { return CeLineOperation(kHwBreakDisable); }

bool TBreakWindow::CeDeleteAll() const
{
    if (SoftwareCount() > 0)
        return true;
    uint32_t line = 0;
    return SelectedListLine(&line) && line != 0 && CmdHwBreak(nullptr, kAllRows, kModeCache, kHwBreakDisable) != 0;
}

bool TBreakWindow::CeSave() const { return SoftwareCount() > 0 && TargetStopped(); }
bool TBreakWindow::CeLoad() const { return SavedBreakpointText != nullptr && TargetStopped(); }
bool TBreakWindow::CeHwBreak() const { return TargetStopped(); }

void TBreakWindow::UpdateMenuTexts(QMenu* menu)
{
    char text[kLineWorkSize] = {};
    uint32_t line = 0;
    if (SelectedListLine(&line))
        FormatBreakListRow(line, text, sizeof text);
    const bool enabled = std::strlen(text) > 5 && text[5] == 'E';
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == kCmBreakAdd + 1)
            action->setText(QString::fromUtf8(enabled ? "禁止(&D)\tF9,Enter" : "許可(&E)\tF9,Enter"));
}
