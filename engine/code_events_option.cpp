// OPTION c[,code[,data]]: case distinction of symbol names, code size and
// data size.
#include "engine/code_events.h"

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "program/symbols.h"
#include "resources/message_ids.h"

// Current code-size setting; CmdOption keeps it unless the user's text gives a new one.
uint16_t CodeSizeOption = 0;
uint16_t DataSizeOption = 0;

namespace {

// The two keywords accepted at one position of the OPTION list: `first` sets the value to 0 and
// `second` sets it to 1. A null keyword accepts nothing.
struct OptionSetting {
    const char* first;    // gives 0
    const char* second;   // gives 1
};
// The execution mode heads the list; a ',' put in front of the user's text
// always skips it.
constexpr OptionSetting kSettings[] = {
    {nullptr, nullptr},
    {"ON", "OFF"},
    {"SMALL", "LARGE"},
    {"SMALL", "LARGE"},
};
constexpr int kSettingCount = sizeof kSettings / sizeof kSettings[0];

}   // namespace

void CmdOption()
{
    // The leading ',' is consumed by the ',' branch at index 0. Without it, index 0's null
    // keywords would set `bad`.
    char text[kLineBufferSize] = ",";
    SkipBlanksAtCursor();
    StrCopyLen(text + 1, ParseCursor, sizeof text - 1);
    char* saved = ParseCursor;
    ParseCursor = text;
    // Each value starts at its current setting, so a field left empty keeps it. Names value 0
    // ("ON") means case-sensitive.
    int values[kSettingCount] = {0, CaseSensitiveNames ? 0 : 1, CodeSizeOption, DataSizeOption};
    int looked = 0;
    bool bad = false;
    for (int i = 0; i < kSettingCount && !bad; ++i) {
        SkipBlanksAtCursor();
        if (*ParseCursor == 0)
            break;
        // Counts positions reached past the leading slot. For a bare "OPTION", index 1 hits the
        // end before counting, so `looked` stays 0 and the command is rejected.
        if (i > 0)
            ++looked;
        if (*ParseCursor == ',') {
            ++ParseCursor;
            continue;
        }
        if (kSettings[i].first && MatchKeyword(kSettings[i].first) == 0)
            values[i] = 0;
        else if (kSettings[i].second && MatchKeyword(kSettings[i].second) == 0)
            values[i] = 1;
        else
            bad = true;
        SkipBlanksAtCursor();
        if (*ParseCursor == ',')
            ++ParseCursor;
    }
    ParseCursor = saved;
    if (bad || looked == 0) {
        ShowError(kMessageBadData);
        return;
    }
    // Nothing is stored until the whole text has parsed, so a bad field changes none of the three
    // settings.
    CaseSensitiveNames = values[1] == 0 ? 1 : 0;
    CodeSizeOption = static_cast<uint16_t>(values[2]);
    DataSizeOption = static_cast<uint16_t>(values[3]);
}
