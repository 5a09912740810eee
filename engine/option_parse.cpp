// The command line of a settings command, applied through its option rows:
// keywords, '!' negations, positional values and ',' groups.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/option_internal.h"
#include "resources/message_ids.h"

uint16_t OptionPositiveFlag = 1;

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// What may follow a keyword: the end, a blank or control byte, ',' or '='.
bool EndsKeyword(char c)
{
    // Compared as unsigned, so bytes from 0x80 never end a keyword: "RD=5" and "RD 5" match the
    // keyword RD, while "RDX" does not.
    const auto u = static_cast<uint8_t>(c);
    return u == 0 || (u >= 1 && u <= ' ') || c == ',' || c == '=';
}

// The row whose control is 10; at the end of the line its callback's answer becomes the parse
// result, and without such a row the result is 1.
int FindApplyRow(int count, const OptionDescriptor* table)
{
    for (int i = 0; i < count; ++i)
        if (table[i].control == kOptApplyControl)
            return i;
    return -1;
}

// A ',' moves both starts past the next group end from the keyword start.
void PassGroupEnd(int count, const OptionDescriptor* table, OptionParseStarts* starts)
{
    // The search starts at the keyword start, not the positional one. With a group end at row 3 of
    // 6, both starts become 4; a group end in the last row leaves no positional row and restarts
    // keywords at 0; with no group end only the keyword start is reset.
    for (int i = starts->keyword; i < count; ++i) {
        if (!(table[i].flags & kOptGroupEnd))
            continue;
        if (i == count - 1) {
            starts->positional = count;
            starts->keyword = 0;
        } else {
            starts->keyword = starts->positional = i + 1;
        }
        return;
    }
    starts->keyword = 0;
}

int FindKeywordRow(int count, OptionDescriptor* table, int from)
{
    // MatchOptionKeyword moves the cursor on a match, so the first matching row from `from` wins
    // and the cursor already stands past its keyword.
    for (int i = from; i < count; ++i)
        if (table[i].keyword && MatchOptionKeyword(table[i].keyword) == 0)
            return i;
    return -1;
}

int FindPositionalRow(int count, const OptionDescriptor* table, int from)
{
    // A group-end row takes a positional value even when it has a keyword; any other row with a
    // keyword is reached only through that keyword.
    for (int i = from; i < count; ++i) {
        const OptionType t = TypeOf(table[i]);
        if ((table[i].flags & kOptGroupEnd) || (!table[i].keyword && (IsValueType(t) || IsCallbackType(t))))
            return i;
    }
    return -1;
}

// What a matched keyword row does. Returns the row whose value follows, -1
// when the argument is done, or -2 when a callback refused.
int ApplyKeywordRow(OptionDescriptor& row, int i, bool negated)
{
    const OptionType t = TypeOf(row);
    void* data = row.data.variable;
    const auto aux = static_cast<uint32_t>(row.aux);
    // A value row without flags takes its value after the keyword itself.
    if (IsValueType(t) && row.flags == 0)
        return i;
    if (const int m = FamilyMember(t, OptionType::kCheck8); m >= 0) {
        const std::size_t bytes = FamilyBytes(m);
        const uint32_t old = LoadVariable(data, bytes);
        // '!' clears the aux bits and a plain keyword sets them: old 0x05 with aux 0x04 gives 0x01
        // negated and 0x05 plain.
        StoreVariable(data, bytes, negated ? old & ~aux : old | aux);
    } else if (const int r = FamilyMember(t, OptionType::kRadio8); r >= 0) {
        StoreVariable(data, FamilyBytes(r), aux);
    } else if (const int c = FamilyMember(t, OptionType::kChoice8); c >= 0) {
        StoreVariable(data, FamilyBytes(c), aux);
    } else if (const int off = FamilyMember(t, OptionType::kCheckOff8); off >= 0) {
        // The plain keyword changes nothing here; with kOptKeywordTakesValue its value goes on to
        // the next row.
        if (negated)
            StoreVariable(data, FamilyBytes(off), aux);
    } else if (IsCallbackType(t)) {
        const int answer = row.data.callback(nullptr, row.control, kOptPhaseRead, row.aux);
        if (answer == kOptRefused)
            return -2;
        // A refusal (0) ends the whole parse, 0x1000 hands the value to the following row, and any
        // other answer ends the argument.
        return answer == kOptValueToNextRow ? i + 1 : -1;
    }
    // A negated keyword never takes a value.
    return (row.flags & kOptKeywordTakesValue) && !negated ? i + 1 : -1;
}

}   // namespace

int MatchOptionKeyword(const char* keyword)
{
    if (!keyword || keyword[0] == '\0')
        return 1;
    const char* text = ParseCursor;
    // A single leading ',' is passed over and, on a match, consumed together with the keyword.
    if (*text == ',')
        ++text;
    std::size_t n = 0;
    for (; keyword[n] != '\0' && text[n] != '\0'; ++n)
        if (Upper(keyword[n]) != Upper(text[n]))
            return 1;
    if (keyword[n] != '\0')
        return 1;   // the text ended first
    // n is at least 1 here, because the keyword is not empty and fully matched. A keyword ending
    // in 'P' may be followed directly by ':', which is consumed too: keyword "P" and text "P:1234"
    // leave the cursor at "1234".
    if (Upper(keyword[n - 1]) == 'P' && text[n] == ':') {
        ParseCursor = const_cast<char*>(text + n + 1);
        return 0;
    }
    // Otherwise the ending character ('=', ',' or a blank) stays at the cursor for the next step.
    if (!EndsKeyword(text[n]))
        return 1;
    ParseCursor = const_cast<char*>(text + n);
    return 0;
}

int ParseOptionArgs(int count, OptionDescriptor* table)
{
    // Every store during this parse is noted in the journal, and the journal puts it back when it
    // ends uncommitted. Because commit happens only on a non-zero result, every return of 0 rolls
    // back the whole line.
    OptionJournal journal;
    OptionParseStarts starts;
    bool negated = false;
    OptionPositiveFlag = 1;
    EngineErrorWord = 0;
    for (;;) {
        SkipBlanksAtCursor();
        // At the end of the line the apply row has the last word; if it answers 0, the rolled-back
        // variables are as they were before the command.
        if (*ParseCursor == '\0') {
            const int apply = FindApplyRow(count, table);
            const int result =
                apply < 0 ? 1 : table[apply].data.callback(nullptr, kOptApplyControl, kOptPhaseRead, table[apply].aux);
            if (result != 0)
                journal.Commit();
            return result;
        }
        // Kept so that an argument which moved the cursor nowhere is caught below instead of
        // looping forever.
        const char* before = ParseCursor;
        if (*ParseCursor == ',') {
            ++ParseCursor;
            PassGroupEnd(count, table, &starts);
            continue;
        }
        int valueRow = -1;
        const int matched = FindKeywordRow(count, table, starts.keyword);
        // Disabled rows are refused even when their keyword matches.
        if (matched >= 0 && (table[matched].flags & kOptDisabled)) {
            EngineErrorWord = 1;   // the dialog does not offer it either
        } else if (matched >= 0) {
            valueRow = ApplyKeywordRow(table[matched], matched, negated);
            // A refusing callback ends the parse with no message, and the journal undoes the
            // earlier stores.
            if (valueRow == -2)
                return 0;
        } else if (*ParseCursor == '!') {
            ++ParseCursor;
            OptionPositiveFlag = 0;
            negated = true;   // it carries to the next keyword
            continue;
        } else {
            // The positional start moves past the row taken, so the next positional argument goes
            // to a later row.
            valueRow = FindPositionalRow(count, table, starts.positional);
            if (valueRow < 0 || (table[valueRow].flags & kOptDisabled))
                EngineErrorWord = 1;   // no row takes the argument, or its control is disabled
            else
                starts.positional = valueRow + 1;
        }
        // A keyword in the last row that hands its value to the next row points past the table.
        if (valueRow >= count)
            EngineErrorWord = 1;
        else if (valueRow >= 0 && !EngineErrorWord)
            ParseRowValue(table, valueRow, &starts);
        negated = false;
        OptionPositiveFlag = 1;
        if (!EngineErrorWord && ParseCursor == before)
            EngineErrorWord = 1;   // an argument that nothing took
        if (EngineErrorWord) {
            ShowError(kMessageBadData);
            return 0;
        }
    }
}
