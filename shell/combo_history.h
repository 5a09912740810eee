// The dialogs' input histories: at most 30 texts each, newest first, with
// the text the combo box shows. The frame keeps five of them across dialogs.
#pragma once

#include <string>
#include <vector>

struct TComboBoxData {
    std::vector<std::string> Strings;   // Shift-JIS, newest first
    std::string Selection;              // the combo box's current text
};

extern TComboBoxData* InspectChangeHistory;
extern TComboBoxData* InspectRangeHistory;
extern TComboBoxData* ExpressionHistory;
extern TComboBoxData* BreakpointHistory;
extern TComboBoxData* FindHistory;

constexpr size_t kHistoryTextBytes = 30;

// The text cut to at most `limit` bytes, a double-byte character kept whole.
std::string ClipSjisText(const std::string& text, size_t limit);

// The text (at most 30 bytes, a double-byte character kept whole) becomes
// the newest entry and the current text; an equal entry moves up instead of
// being added twice, and the 31st entry goes.
void AddToComboHistory(TComboBoxData& history, const std::string& text);
// The current text of a history that may not exist yet ("" then).
const std::string& CurrentHistoryText(const TComboBoxData* history);
