// The editing codes that key functions leave for the line editor: cursor
// moves, insert/overwrite, deletion, the template keys that copy from the
// newest history line, and history browsing by prefix.
#include <cstring>

#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"

namespace {

LineEditorState& E = LineEditor;

// Callers must pass a character boundary; EditLine redraws the line on its next pass because
// redraw is set.
void MoveCursor(int to)
{
    E.cursor = to;
    E.redraw = 1;
}

void DeleteAtCursor()
{
    if (E.cursor >= E.end)
        return;
    // Removes a whole double-byte character, not just its lead byte. Clearing browsing makes the
    // next history key take the edited line as a new prefix.
    int size = EditCharSizeAt(E.cursor);
    std::memmove(E.line + E.cursor, E.line + E.cursor + size, E.end - E.cursor - size);
    E.end -= size;
    E.line[E.end] = 0;
    E.redraw = 1;
    E.browsing = 0;
}

void ClearLine()
{
    E.line[0] = 0;
    E.cursor = E.end = 0;
    E.browsing = 0;
    E.redraw = 1;
}

// Appends from the newest history line what lies beyond the current line's
// length: one character, or all of the rest.
void Template(bool rest)
{
    // Template keys act only with the cursor at the line's end; otherwise they do nothing.
    if (E.cursor != E.end)
        return;
    E.browsing = 0;
    char newest[kWorkingLineSize];
    // Starting at the ring's head makes the search begin with the newest line.
    CommandHistoryRing.cursor = CommandHistoryRing.head;
    if (!HistorySearch("", newest, kHistoryOlder))
        return;
    int length = static_cast<int>(std::strlen(newest));
    if (length <= E.end)
        return;
    // Example: line "ab", newest "abcd": rest takes 2 bytes, giving "abcd"; a single step takes
    // "c", or 2 bytes when newest[2] is a lead byte with its trail present.
    int take = rest ? length - E.end : (IsSjisLead(static_cast<uint8_t>(newest[E.end])) && E.end + 1 < length ? 2 : 1);
    char joined[kWorkingLineSize];
    std::memcpy(joined, E.line, E.end);
    std::memcpy(joined + E.end, newest + E.end, take);
    joined[E.end + take] = 0;
    SetEditLine(joined);
}

void Browse(char* callerLine, int direction)
{
    // The first browse key saves the typed line in callerLine as the fixed prefix; later keys keep
    // that prefix until an edit clears browsing.
    if (!E.browsing) {
        StrCopyLen(callerLine, E.line, kCommandLineBufferSize);
        E.browsing = 1;
        CommandHistoryRing.cursor = CommandHistoryRing.head;
    }
    bool fromHead = CommandHistoryRing.cursor == CommandHistoryRing.head;
    char found[kWorkingLineSize];
    int ok = HistorySearch(callerLine, found, direction);
    // A failed search wraps to the head once; a search that already started at the head is not
    // retried.
    if (!ok && !fromHead) {
        CommandHistoryRing.cursor = CommandHistoryRing.head;
        ok = HistorySearch(callerLine, found, direction);
    }
    if (ok)
        SetEditLine(found);
}

}   // namespace

void RunEditingCode(char* callerLine, uint8_t code)
{
    switch (code) {
    case 'l':
        if (E.cursor > 0)
            MoveCursor(E.cursor - PrevCharSize(E.line, E.line + E.cursor));
        break;
    case 'r':
        // At the line's end, 'r' and 'f' copy from the newest history line instead of moving.
        if (E.cursor == E.end)
            Template(false);
        else
            MoveCursor(E.cursor + EditCharSizeAt(E.cursor));
        break;
    case 'i':
        E.insertMode = !E.insertMode;
        break;
    case 'd':
        DeleteAtCursor();
        break;
    case 'f':
        if (E.cursor == E.end)
            Template(true);
        else
            MoveCursor(E.end);
        break;
    case 'a':
        MoveCursor(0);
        break;
    case 'u':
        Browse(callerLine, kHistoryOlder);
        break;
    case 'n':
        Browse(callerLine, kHistoryNewer);
        break;
    case '1':
        Template(false);
        break;
    case 'c':
        Template(true);
        break;
    case 'C':
        ClearLine();
        break;
    case 'A':
        ResetHistoryRing();
        ClearLine();
        break;
    case 'h':
        RunListDialog(callerLine, false);
        break;
    case 'H':
        RunListDialog(callerLine, true);
        break;
    // Unknown codes leave the line unchanged.
    default:
        break;
    }
}
