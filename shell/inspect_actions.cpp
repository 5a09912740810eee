// What an inspect window does with the cursor's member or element: a
// further inspect window, a watch, a print, a range, a new value, the radix.
#include <QMdiArea>
#include <QPoint>
#include <algorithm>
#include <cstdio>

#include "engine/code_events.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "platform/system/beep.h"
#include "resources/message_ids.h"
#include "shell/combo_history.h"
#include "shell/command_ids.h"
#include "shell/data_window_actions.h"
#include "shell/dialog_data.h"
#include "shell/frame.h"
#include "shell/inspect_window.h"

namespace {

// The most rows SetRange gives the window, however many lines the new range has.
constexpr uint16_t kRangeRows = 10;
// CmInspect splits EngineOptionText into two halves: the displayed line in the first and the
// element's expression in the second.
constexpr std::size_t kHalfOptionText = kEngineOptionTextSize / 2;

const ResponseEntry<TInsWindow> kInspectWindowResponses[] = {
    {kCmAddWatch, &TInsWindow::CmAddWatch, nullptr},
    {kCmInspectFirst, &TInsWindow::CmView, nullptr},
    {kCmInspectFirst + 1u, &TInsWindow::CmRange, &TInsWindow::CeRange},
    {kCmInspectFirst + 2u, &TInsWindow::CmChange, &TInsWindow::CeChange},
    {kCmInspectFirst + 3u, &TInsWindow::CmRadix, nullptr},
    {kCmInspect, &TInsWindow::CmInspect, &TInsWindow::CeInspect},
};

// Presets the selection of a dialog's combo history; does nothing when there is no history.
void SetHistoryText(TComboBoxData* history, const char* text)
{
    if (history)
        history->Selection = text;
}

}   // namespace

// The window's own table is searched first, so its entries take precedence over the base class's
// handling of the same ids.
bool TInsWindow::Find(CommandEvent& event)
{
    return SearchResponseTable(*this, kInspectWindowResponses, event) || TSubWindow::Find(event);
}

// On the header row, the window's own expression and value line. On other rows, the member's or
// element's expression, which stays empty when there is neither. Both outputs are empty once the
// target is gone.
void TInsWindow::ElementExpression(char* expression, std::size_t expressionSize, char* line, std::size_t lineSize)
{
    if (TargetGone()) {
        expression[0] = line[0] = 0;
        return;
    }
    if (CursorRow == 0) {
        std::snprintf(expression, expressionSize, "%s", ExpressionText);
        std::snprintf(line, lineSize, "%s", ValueLine);
        return;
    }
    expression[0] = 0;
    MemberInfo member;
    if (Target.kind == kInspectStructure) {
        if (NthMember(&Target, CursorItem(), &member))
            FormatMemberLine(expression, expressionSize, ExpressionText, member);
    } else if (HasElements()) {
        FormatNamedWatchLine(expression, expressionSize, ExpressionText, CursorItem());
    }
    // The line is the text the cursor row displays, formatted by GetLine.
    GetLine(CursorRow, CursorLineNumber(), line, static_cast<int>(lineSize));
}

void TInsWindow::CmInspect()
{
    if (CursorRow == 0)
        return SetMessage(kStatusNoInspect, MessageTableRange);
    if (IsZoomed())
        EvSysCommand(SC_RESTORE);
    char* line = EngineOptionText;
    char* expression = EngineOptionText + kHalfOptionText;
    ElementExpression(expression, kHalfOptionText, line, kHalfOptionText);
    // The element's value becomes the evaluator's inspect target, its watch
    // line the new window's header.
    StrCopyLen(CommandBuffer, expression);
    // Cleared first, so a nonzero a4 after ShowExpressionValue shows that the evaluator produced a
    // value to inspect.
    UiRequestArgs.a4 = 0;
    ShowExpressionValue(0, InspectScopePc);
    if (UiRequestArgs.a4 == 0 || MainFrameWindow == nullptr)
        return;
    // One cell right of the window's origin and one row below the cursor: CursorRow 2 with
    // 16-pixel cells gives y = 48. The new window's constructor reads a3 as its value line and a4
    // as its expression.
    const QPoint place = MapToClientArea(QPoint(CellWidth(), (CursorRow + 1) * CellHeight()));
    UiRequestArgs.a1 = static_cast<uintptr_t>(place.x());
    UiRequestArgs.a2 = static_cast<uintptr_t>(place.y());
    UiRequestArgs.a4 = reinterpret_cast<uintptr_t>(expression);
    MainFrameWindow->OpenInspectWindow();
}

void TInsWindow::CmAddWatch()
{
    char expression[kInspectTextSize], line[kInspectTextSize];
    ElementExpression(expression, sizeof expression, line, sizeof line);
    HandTextToEngine(expression, kCodeAddWatch);
}

void TInsWindow::CmView()
{
    char expression[kInspectTextSize], line[kInspectTextSize];
    ElementExpression(expression, sizeof expression, line, sizeof line);
    // The displayed line is printed without its first character.
    HandTextToEngine(line[0] ? line + 1 : line, kCodePrintText);
}

void TInsWindow::CmRange()
{
    if (!HasElements())
        return SystemBeep();
    char range[64];
    // The current range: TotalLines counts the header line, so ElementBase 0 with TotalLines 11
    // gives "0,9".
    std::snprintf(range, sizeof range, "%ld,%ld", static_cast<long>(ElementBase),
                  static_cast<long>(ElementBase + TotalLines) - 2);
    SetHistoryText(InspectRangeHistory, range);
    // The dialog calls SetRange with the entered text, which returns 1 on success and 0 when the
    // text does not parse.
    InsRngDialog(this, [this](const std::string& text) { return int(SetRange(text.c_str())); });
}

int32_t TInsWindow::CursorItem() const
{
    if (CursorRow == 0)
        return -1;
    const uint32_t item = CursorLineNumber() - 1;
    return static_cast<int32_t>(HasElements() ? ElementBase + item : item);
}

bool TInsWindow::CeChange() const { return !TargetGone() && IsIntegerInspectItem(&Target, CursorItem()) == 0; }

void TInsWindow::CmChange()
{
    if (!CeChange())
        return SystemBeep();
    SetHistoryText(InspectChangeHistory, "");
    InsChgDialog(this, [this](const std::string& text) { return int(ChangeValue(text.c_str())); });
}

void TInsWindow::CmRadix()
{
    // Toggles between 10 and 16; any other value becomes 10. Every inspect window shares the
    // radix, so Redraw repaints all of them.
    InspectRadix = InspectRadix == 10 ? 16 : 10;
    Redraw();
}

uint16_t TInsWindow::SetRange(const char* text)
{
    int32_t range[2];
    if (!ParseIndexRange(text, range))
        return 0;
    const auto first = static_cast<uint32_t>(range[0]);
    // Worked example: ElementBase 0, TotalLines 11, Rows 10, one element 25. Then last = max(9,
    // 33) = 33, ElementBase stays 0, TotalLines becomes 35 and TopLine becomes 25.
    if (range[0] == range[1]) {
        // One element: the range grows to show it on the first element row.
        const uint32_t last = std::max(ElementBase + TotalLines - 2, first + Rows - 2);
        ElementBase = std::min(ElementBase, first);
        TotalLines = last - ElementBase + 2;
        TopLine = first - ElementBase;
    } else {
        TotalLines = static_cast<uint32_t>(range[1] - range[0]) + 1;
        ElementBase = first;
        TopLine = 0;
    }
    // A window opened later on the same expression starts with this line count (see InitialLines).
    std::snprintf(LastRangeExpression, sizeof LastRangeExpression, "%s", ExpressionText);
    LastRangeLines = TotalLines;
    CursorRow = 1;
    FitRows(static_cast<uint16_t>(std::min<uint32_t>(TotalLines, kRangeRows)));
    return 1;
}

// The height changes by the row difference times the cell height: 5 rows to 10 rows with 16-pixel
// cells adds 80 pixels. A window that would reach past the client's bottom moves up, but never
// above 0.
void TInsWindow::FitRows(uint16_t rows)
{
    if (rows != Rows) {
        QRect place = WindowRect();
        place.setHeight(place.height() + (rows - Rows) * CellHeight());
        const int bottom = ClientArea()->height();
        if (place.bottom() >= bottom)
            place.moveTop(std::max(0, bottom - place.height()));
        MoveWindow(place);
    }
    InvalidateAll();
}

// The item is addressed through the value the window shows, not through
// its expression text: that may be cut short, and it names what it names
// now, not the snapshot the window shows.
uint16_t TInsWindow::ChangeValue(const char* text)
{
    // Returns 1 or 0 to the change dialog.
    if (TargetGone() || !AssignInspectItem(&Target, CursorItem(), text))
        return 0;
    ShowTargetEdit();
    return 1;
}
