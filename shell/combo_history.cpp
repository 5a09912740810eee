/*
 * Keeps the five global input histories that the dialogs share. Each text is clipped to a byte
 * limit without splitting a Shift-JIS double-byte character, then pushed to the front with any
 * equal entry removed.
 */
#include "shell/combo_history.h"

#include <algorithm>

#include "engine/textscreen.h"

TComboBoxData* InspectChangeHistory;
TComboBoxData* InspectRangeHistory;
TComboBoxData* ExpressionHistory;
TComboBoxData* BreakpointHistory;
TComboBoxData* FindHistory;

namespace {

constexpr size_t kHistoryTexts = 30;

}   // namespace

std::string ClipSjisText(const std::string& text, size_t limit)
{
    size_t end = 0;
    while (end < text.size()) {
        // A lead byte counts as two bytes only when a byte follows it. For example, limit 3 over
        // a, lead, trail, lead, trail keeps 3 bytes: a plus the first pair.
        size_t size = IsSjisLead(static_cast<uint8_t>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + size > limit)
            break;
        end += size;
    }
    return text.substr(0, end);
}

void AddToComboHistory(TComboBoxData& history, const std::string& given)
{
    std::string text = ClipSjisText(given, kHistoryTextBytes);
    std::vector<std::string>& strings = history.Strings;
    strings.erase(std::remove(strings.begin(), strings.end(), text), strings.end());
    // Removing the equal entry first moves a repeated text to the front. A full list is cut to 29,
    // so the insert leaves 30.
    if (strings.size() >= kHistoryTexts)
        strings.resize(kHistoryTexts - 1);
    strings.insert(strings.begin(), text);
    history.Selection = text;
}

const std::string& CurrentHistoryText(const TComboBoxData* history)
{
    static const std::string kNone;
    return history ? history->Selection : kNone;
}
