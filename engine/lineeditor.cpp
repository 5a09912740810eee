// The command-line editor: one line of the command area from the prompt's
// column on, with insert and overwrite that keep double-byte characters
// whole, "!" history references, and editing codes from the key functions.
#include "engine/lineeditor.h"

#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"

LineEditorState LineEditor;

namespace {

LineEditorState& E = LineEditor;

constexpr int kBackspace = 8;
constexpr int kCarriageReturn = 13;
constexpr int kRedrawKey = 0xFF;

bool LineOpen = false;   // EditLine reads the keys of a line
bool LineKept = false;   // the next line begins with the one a stop interrupted

// A character the line takes as text: TAB and the printable bytes.
bool IsLineText(int c) { return c == '\t' || (c >= 0x20 && c != kRedrawKey); }

// Marks the line open while EditLine runs, also when an abort leaves it.
struct OpenLine {
    OpenLine() { LineOpen = true; }
    ~OpenLine() { LineOpen = false; }
};

void RemoveBytes(int at, int count)
{
    std::memmove(E.line + at, E.line + at + count, E.end - at - count);
    E.end -= count;
    E.line[E.end] = 0;
}

void InsertByte(int at, char c)
{
    std::memmove(E.line + at + 1, E.line + at, E.end - at);
    E.line[at] = c;
    ++E.end;
    E.line[E.end] = 0;
}

void Echo(uint8_t c)
{
    if (ConsoleListing)
        EchoEditChar(c);
}

// A byte typed into the line. A line at the limit takes no more: the byte
// beeps. A lead byte needs room for its trail as well.
void TypeByte(uint8_t c)
{
    E.browsing = 0;
    if (E.dropTrail) {
        E.dropTrail = 0;
        return;
    }
    bool trail = E.trailPending;
    E.trailPending = 0;
    bool lead = !trail && IsSjisLead(c);
    bool overwrite = !E.insertMode && !trail && E.cursor < E.end;
    int removed = overwrite ? EditCharSizeAt(E.cursor) : 0;
    if (E.end - removed + (lead ? 2 : 1) > E.maxLength) {
        E.dropTrail = lead;
        E.overlong = 1;
        EngineBeep();
        return;
    }
    if (overwrite && removed == 1 && !lead) {
        E.line[E.cursor++] = static_cast<char>(c);
        Echo(c);
        return;
    }
    if (removed)
        RemoveBytes(E.cursor, removed);
    bool atEnd = E.cursor == E.end;
    InsertByte(E.cursor++, static_cast<char>(c));
    E.trailPending = lead;
    if (atEnd && !removed)
        Echo(c);
    else
        E.redraw = 1;
}

void Backspace()
{
    if (E.cursor == 0)
        return;
    int size = PrevCharSize(E.line, E.line + E.cursor);
    E.cursor -= size;
    RemoveBytes(E.cursor, size);
    E.redraw = 1;
    E.browsing = 0;
}

void FinishAt(char* callerLine)
{
    StrCopyLen(callerLine, E.line, kCommandLineBufferSize);
    SetCursorCell(E.startColumn, TextScreen.cursorRow);
    ScrollBackRing.end = E.scrollBackMark;
}

// "!!" and "!text" bring a history line into the editor without running it.
bool HistoryReference(char* callerLine)
{
    uint8_t second = static_cast<uint8_t>(E.line[1]);
    if (E.line[0] != '!' || second < 0x21 || second > 0x7F)
        return false;
    if (std::strcmp(E.line, "!!") == 0) {
        SetEditLine("");
        RunEditingCode(callerLine, 'c');
        return true;
    }
    StrCopyLen(callerLine, E.line + 1, kCommandLineBufferSize);
    CommandHistoryRing.cursor = CommandHistoryRing.head;
    char found[kWorkingLineSize];
    if (HistorySearch(callerLine, found, kHistoryOlder)) {
        SetEditLine(found);
        E.browsing = 1;
    }
    return true;
}

bool Enter(char* callerLine)
{
    E.line[E.end] = 0;
    if (HistoryReference(callerLine))
        return false;
    FinishAt(callerLine);
    if (!E.overlong)
        HistoryAdd(E.line);   // a line cut short is not offered again
    return true;
}

void StartLine(int maxLength)
{
    E.startColumn = TextScreen.cursorColumn;
    E.scrollBackMark = ScrollBackRing.end;
    E.maxLength = maxLength < kWorkingLineSize - 1 ? maxLength : kWorkingLineSize - 1;
    E.browsing = 0;
    HeldLeadByte = 0;
    TextScreen.attribute = kAttrNormal;
    if (LineKept) {
        // The interrupted line as it was, drawn anew after the prompt.
        LineKept = false;
        E.redraw = 1;
        return;
    }
    E.line[0] = 0;
    E.cursor = E.end = 0;
    E.insertMode = 1;
    E.redraw = 0;
    E.trailPending = E.dropTrail = E.overlong = 0;
}

}   // namespace

int EditCharSizeAt(int at) { return at + 1 < E.end && IsSjisLead(static_cast<uint8_t>(E.line[at])) ? 2 : 1; }

// What no key can type stays out of the line too: a history line of a
// damaged state file may hold control bytes, and an LF echoed would end a
// line on the screen and in the scroll-back.
void SetEditLine(const char* text)
{
    int n = 0;
    for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p;) {
        if (!IsLineText(*p)) {
            ++p;
            continue;
        }
        int size = IsSjisLead(*p) && IsLineText(p[1]) ? 2 : 1;
        if (n + size > E.maxLength)
            break;
        std::memcpy(E.line + n, p, size);
        n += size;
        p += size;
    }
    E.line[n] = 0;
    E.cursor = E.end = n;
    E.trailPending = 0;
    E.redraw = 1;
}

void KeepLineAcrossStop()
{
    if (!LineOpen || E.end == 0)
        return;
    LineKept = true;
    HideCursorCell();
    ClearRowFrom(E.startColumn, TextScreen.cursorRow);
    SetCursorCell(E.startColumn, TextScreen.cursorRow);
    ScrollBackRing.end = E.scrollBackMark;
}

void ShowErrorApartFromEditLine(unsigned message)
{
    if (!LineOpen || ErrorBoxMode) {
        ShowError(message);
        return;
    }
    char prompt[kWorkingLineSize];
    const uint8_t* row = TextScreen.cells + TextScreen.cursorRow * kScreenRowStride;
    int n = 0;
    for (; n < E.startColumn && n < kWorkingLineSize - 1; ++n)
        prompt[n] = static_cast<char>(row[n * 2]);
    prompt[n] = 0;
    PrintAboveEditLine([&] {
        ShowError(message);
        ConPutChar('\n');
        ConPuts(prompt);
    });
}

int EditLine(char* line, int maxLength)
{
    StartLine(maxLength);
    OpenLine open;
    for (;;) {
        // A lead byte waits for its trail before the line is drawn again.
        if (E.redraw && ConsoleListing && !E.trailPending) {
            RedrawEditLine();
            E.redraw = 0;
        }
        CursorAtEndFlag = E.cursor == E.end;
        int c = WaitInputChar();
        bool typed = IsLineText(c);
        if (!typed)
            E.trailPending = E.dropTrail = 0;   // a trail byte comes right after its lead
        if (c == kBackspace) {
            Backspace();
        } else if (c == kCarriageReturn) {
            if (Enter(line))
                return 1;
        } else if (c == kKeyEsc) {
            uint8_t code = EditingCode;
            EditingCode = 0;
            if (code)
                RunEditingCode(line, code);
        } else if (c == kRedrawKey) {
            TextScreen.attribute = kAttrNormal;
            E.redraw = 1;
        } else if (typed) {
            TypeByte(static_cast<uint8_t>(c));
        }
    }
}

void EditCommandLine(char* line)
{
    KeyBindingMode = 1;
    while (!EditLine(line, kCommandLineBufferSize - 1)) { }
    ConPuts(line);
    KeyBindingMode = 0;
    HideCursorCell();
    if (E.overlong) {
        line[0] = 0;
        CommandAbort(kMessageLineTooLong);
    }
}
