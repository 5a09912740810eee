// The two list dialogs of the line editor (request 12): the history lines
// that begin with the typed text, and the symbol names that complete the
// last word. The interface resumes the engine once per entry to collect them.
#include <cstring>

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/lineeditor.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"

char ListDialogText[kListDialogTextSize];

namespace {

LineEditorState& E = LineEditor;

constexpr int kMaxListEntries = kHistoryRingSize;

bool IsWordChar(int at)
{
    uint8_t c = static_cast<uint8_t>(E.line[at]);
    if (IsCIdentChar(c) || c == ':' || c == '?' || c == '*')
        return true;
    return at > 0 && E.line[at - 1] == ':';
}

// The start of the last word of the line, or -1 when the line does not end
// in one.
int LastWordStart()
{
    int start = E.end;
    while (start > 0 && IsWordChar(start - 1))
        --start;
    return start == E.end ? -1 : start;
}

struct ListSearch {
    const char* pattern;
    bool symbols;
    int wordStart;

    void Restart() const { CommandHistoryRing.cursor = symbols ? 0 : CommandHistoryRing.head; }
    // The next entry into out; false when there is none. The history walk
    // ends after the oldest entry.
    bool Next(char* out) const
    {
        if (!symbols && CommandHistoryRing.cursor == CommandHistoryRing.tail &&
            CommandHistoryRing.cursor != CommandHistoryRing.head)
            return false;
        return HistorySearch(pattern, out, symbols ? kSymbolSearch | 1 : kHistoryOlder) != 0;
    }
    int Count() const
    {
        Restart();
        char entry[kWorkingLineSize];
        int count = 0;
        while (count < kMaxListEntries && Next(entry))
            ++count;
        return count;
    }
    // The dialog's text for an entry: the history line, or the line with its
    // last word completed.
    void Offer(const char* entry) const
    {
        ListDialogText[0] = 0;
        if (symbols) {
            std::memcpy(ListDialogText, E.line, wordStart);
            ListDialogText[wordStart] = 0;
        }
        StrCat(ListDialogText, entry);
    }
};

void ShowNothingFound() { SetMessage(kStatusNothingFound, MessageTableRange); }

bool MakePattern(char* callerLine, bool symbols, int* wordStart)
{
    *wordStart = 0;
    if (!symbols) {
        StrCopyLen(callerLine, E.line, kCommandLineBufferSize);
        return true;
    }
    int start = LastWordStart();
    if (start < 0)
        return false;
    *wordStart = start;
    callerLine[0] = 0;
    if (std::strncmp(E.line + start, "::", 2) == 0)
        StrCopyLen(callerLine, "*", kCommandLineBufferSize);
    StrCat(callerLine, E.line + start, kCommandLineBufferSize);
    StrCat(callerLine, "*", kCommandLineBufferSize);
    return true;
}

}   // namespace

void RunListDialog(char* callerLine, bool symbols)
{
    if (!ConsoleListing)
        return;
    E.line[E.end] = 0;
    ListSearch search{callerLine, symbols, 0};
    if (!MakePattern(callerLine, symbols, &search.wordStart))
        return ShowNothingFound();
    E.browsing = 0;
    StrCopyLen(E.saved, E.line);
    int savedCursor = E.cursor;
    int count = search.Count();
    if (count == 0)
        return ShowNothingFound();

    HideCursorCell();
    if (!CodeCursorModeFlag)
        SetCaretAndPollTarget(TextScreen.cursorColumn, TextScreen.cursorRow);
    StrCopyLen(ListDialogText, E.line);
    UiRequestArgs.a1 = symbols ? 0 : 1;
    UiRequestArgs.a2 = static_cast<uintptr_t>(count);
    UiRequestArgs.a3 = reinterpret_cast<uintptr_t>(ListDialogText);
    UiRequestCode = RequestListDialog;
    search.Restart();
    YieldToGui();
    char entry[kWorkingLineSize];
    for (int i = 0; i < count && search.Next(entry); ++i) {
        search.Offer(entry);
        YieldToGui();
    }
    if (UiRequestArgs.a3) {
        ListDialogText[kListDialogTextSize - 1] = 0;
        SetEditLine(ListDialogText);
        E.browsing = 1;
    } else {
        SetEditLine(E.saved);
        E.cursor = savedCursor;
    }
}
