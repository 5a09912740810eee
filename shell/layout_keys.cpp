/*
 * Parses and writes the key lines of the layout sections. Each line starts with one of
 * LayoutKeyTexts. Keys 0-15 are window records filled into WindowLayoutTable element by element
 * through kRecordElements, and the later keys set the toolbar, status bar, resize and option
 * flags. ReadLayoutKeyLines walks the lines up to a '%' line, matches a key prefix and hands the
 * cursor to ParseLayoutKey. LayoutRecordLines and LayoutSettingsLines write the same values back
 * in the shapes those parsers take.
 */
#include "shell/layout_keys.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "program/backtrace.h"
#include "program/watch_list.h"
#include "shell/bars.h"
#include "shell/data_windows.h"
#include "shell/layout_parser.h"
#include "shell/layout_sections.h"
#include "shell/mdiapp.h"
#include "shell/project_file.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "target/registers.h"

// Indexed by key number: entries 0-15 name the window kinds whose records share that index in
// WindowLayoutTable, then come the four settings keys, so the order must match the Key constants.
const char* const LayoutKeyTexts[kLayoutKeyCount] = {
    "Watch Window",      "Memory Window",  "Register Window", "Stack Window",   "Local Window",
    "Back Trace Window", "Break Window",   "Memo Window",     "History Window", "Inspect Window",
    "I/O Window",        "Command Window", "Code Window",     "Code1 Window",   "Frame Window",
    "Client Window",     "Tool Bar",       "Status Bar",      "ReSize Status",  "OptWin Status"};

namespace {

constexpr int kOptionFlagCount = 7;
// The Option Windows list in file order, held as addresses so that ParseFixedList fills them and
// LayoutSettingsLines writes them through the same table.
uint16_t* const kWindowOptionFlags[kOptionFlagCount] = {&RegisterWindowFlags, &BacktraceWindowFlags, &StackWindowFlags,
                                                        &LocalWindowFlags,    &DecimalRadixFlag,     &IOWindowOptions,
                                                        &IOSplitterPosition};

// Edges and font heights from the file stay within what a screen can hold,
// so that no width, height or magnitude computed from them overflows.
constexpr int32_t kEdgeLimit = 32767;
int32_t ClampedEdge(int32_t edge) { return std::clamp(edge, -kEdgeLimit, kEdgeLimit); }

// A record line's elements in file order: how many values each takes and
// where they go.
struct RecordElement {
    int count;
    void (*store)(WindowLayoutRecord&, const int32_t*);
};
// Applied in order to the comma-separated elements after the key, e.g. "[0,0,640,480],1,0,..."
// stores the four edges from the bracketed list, then show 1 and zOrder 0 from bare values; each
// store runs only when the list held exactly its count.
const RecordElement kRecordElements[] = {
    {4,
     [](WindowLayoutRecord& r, const int32_t* v) {
         // Only the edges and the font height are clamped; the other values are cut to their
         // field's width by the casts.
         r.left = ClampedEdge(v[0]), r.top = ClampedEdge(v[1]);
         r.right = ClampedEdge(v[2]), r.bottom = ClampedEdge(v[3]);
     }},
    {1, [](WindowLayoutRecord& r, const int32_t* v) { r.show = static_cast<uint8_t>(v[0]); }},
    {1, [](WindowLayoutRecord& r, const int32_t* v) { r.zOrder = static_cast<uint8_t>(v[0]); }},
    {3,
     [](WindowLayoutRecord& r, const int32_t* v) {
         // The colours come back from the signed values LayoutRecordLines writes, so a colour with
         // its top bit set survives the round trip.
         for (int i = 0; i < 3; ++i)
             r.colours[i] = static_cast<COLORREF>(v[i]);
     }},
    {1, [](WindowLayoutRecord& r, const int32_t* v) { r.resizeFlag = static_cast<uint8_t>(v[0]); }},
    {9,
     [](WindowLayoutRecord& r, const int32_t* v) {
         // The last three of the nine values are width and weight after the height, then
         // v[3]..v[8] fill the six font bytes in this order.
         r.lfHeight = ClampedEdge(v[0]), r.lfWidth = v[1], r.lfWeight = v[2];
         uint8_t* bytes[] = {&r.lfItalic,  &r.lfOutPrecision,   &r.lfClipPrecision,
                             &r.lfQuality, &r.lfPitchAndFamily, &r.lfCharSet};
         for (int i = 0; i < 6; ++i)
             *bytes[i] = static_cast<uint8_t>(v[3 + i]);
     }},
};

// Stops at the first element whose count is wrong, keeping what earlier elements stored; the face
// name is read only when all six elements matched.
void ParseRecord(WindowLayoutRecord& record, const char*& cursor)
{
    int32_t values[kLayoutListMax];
    for (const RecordElement& element : kRecordElements) {
        if (ParseLayoutValueList(values, cursor) != element.count)
            return;
        element.store(record, values);
    }
    // After the font list the cursor is at the line's end, at a NUL, or at the ',' that introduces
    // the face name.
    char separator = *cursor;
    if (separator == 0)
        return;
    // The cursor passes any separator, but only a comma leads to a face name; otherwise the record
    // keeps its old name.
    ++cursor;
    if (separator != ',')
        return;
    size_t length = 0;
    while (cursor[length] && cursor[length] != '\r' && cursor[length] != '\n')
        ++length;
    // The face name runs to the end of the line and is cut to one less than the array so the NUL
    // fits.
    if (length > sizeof record.faceName - 1)
        length = sizeof record.faceName - 1;
    std::memcpy(record.faceName, cursor, length);
    record.faceName[length] = 0;
}

// The first bare value is the bar state; each further single value becomes a toolbar entry, e.g.
// "Tool Bar=5,1,2,-1" gives BarStateFlags 5 and ToolbarLayout {1,2,-1,-2}.
void ParseToolBar(const char*& cursor)
{
    int32_t values[kLayoutListMax];
    if (ParseLayoutValueList(values, cursor) != 1)
        return;
    BarStateFlags = static_cast<uint8_t>(values[0]);
    int n = 0;
    // One slot is left free so the -2 end mark always fits.
    while (n < kToolbarLayoutSize - 1 && ParseLayoutValueList(values, cursor) == 1)
        ToolbarLayout[n++] = values[0];
    // -2 ends the list; LayoutSettingsLines stops writing at it.
    ToolbarLayout[n] = -2;
}

// All or nothing: the targets change only when the list holds exactly `count` values, each cut to
// 16 bits.
void ParseFixedList(const char*& cursor, uint16_t* const* targets, int count)
{
    int32_t values[kLayoutListMax];
    if (ParseLayoutValueList(values, cursor) != count)
        return;
    for (int i = 0; i < count; ++i)
        *targets[i] = static_cast<uint16_t>(values[i]);
}

void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Each formatted piece is cut to 511 characters before it is appended.
void AppendFormat(std::string& out, const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

}   // namespace

void ParseLayoutKey(int key, const char*& cursor)
{
    // A History Window line is skipped while trace history is unavailable, leaving that record as
    // it was.
    if (key == KindHistory && (TraceHistoryFlags & kTraceHistoryUnavailable))
        return;
    // The '=' after the key text is optional.
    if (*cursor == '=')
        ++cursor;
    int32_t values[kLayoutListMax];
    if (key < kLayoutRecordKeys) {
        ParseRecord(WindowLayoutTable[key], cursor);
    } else if (key == KeyToolBar) {
        ParseToolBar(cursor);
    } else if (key == KeyStatusBar) {
        if (ParseLayoutValueList(values, cursor) == 1)
            StatusBarShown = static_cast<uint8_t>(values[0]);
    } else if (key == KeyResizeStatus) {
        uint16_t* const targets[] = {&ResizeMode, &SavedHintMode};
        ParseFixedList(cursor, targets, 2);
    } else if (key == KeyOptionWindows) {
        ParseFixedList(cursor, kWindowOptionFlags, kOptionFlagCount);
    }
}

// Lines that match no key are skipped; the scan also ends at the text's NUL.
void ReadLayoutKeyLines(const char* text, bool withSettings)
{
    int keys = withSettings ? kLayoutKeyCount : kLayoutRecordKeys;
    for (const char* line = text; *line && *line != '%';) {
        for (int key = 0; key < keys; ++key) {
            size_t length = std::strlen(LayoutKeyTexts[key]);
            // A key matches when its text starts the line; the rest of the line is parsed from
            // just after it.
            if (std::strncmp(line, LayoutKeyTexts[key], length) != 0)
                continue;
            const char* cursor = line + length;
            ParseLayoutKey(key, cursor);
            break;
        }
        // Every line is stepped over, whether a key matched or not and however far its parse got.
        line = NextLayoutLine(line);
    }
}

// One line per kind: bracketed edges, show, zOrder, bracketed colours, resize flag, the bracketed
// nine font values, then the face name after a comma.
std::string LayoutRecordLines()
{
    std::string out;
    for (int kind = 0; kind < kLayoutRecordKeys; ++kind) {
        const WindowLayoutRecord& r = WindowLayoutTable[kind];
        // The colours are written as the signed 32-bit values they were read as.
        AppendFormat(out, "%s=[%d,%d,%d,%d],%d,%d,[%d,%d,%d],%d,[%d,%d,%d,%d,%d,%d,%d,%d,%d],%.31s\r\n",
                     LayoutKeyTexts[kind], r.left, r.top, r.right, r.bottom, r.show, r.zOrder,
                     static_cast<int32_t>(r.colours[0]), static_cast<int32_t>(r.colours[1]),
                     static_cast<int32_t>(r.colours[2]), r.resizeFlag, r.lfHeight, r.lfWidth, r.lfWeight, r.lfItalic,
                     r.lfOutPrecision, r.lfClipPrecision, r.lfQuality, r.lfPitchAndFamily, r.lfCharSet, r.faceName);
    }
    return out;
}

// Tool Bar is written as bare values (state, then entries), Status Bar as one value, and the
// resize and option flags as bracketed lists of the counts ParseFixedList requires.
std::string LayoutSettingsLines()
{
    std::string out;
    AppendFormat(out, "%s=%d", LayoutKeyTexts[KeyToolBar], BarStateFlags);
    // The -2 end mark itself is not written; ParseToolBar adds it again after the last entry.
    for (int i = 0; i < kToolbarLayoutSize && ToolbarLayout[i] != -2; ++i)
        AppendFormat(out, ",%d", ToolbarLayout[i]);
    out += "\r\n";
    AppendFormat(out, "%s=%d\r\n", LayoutKeyTexts[KeyStatusBar], StatusBarShown);
    AppendFormat(out, "%s=[%d,%d]\r\n", LayoutKeyTexts[KeyResizeStatus], ResizeMode, SavedHintMode);
    AppendFormat(out, "%s=[%d", LayoutKeyTexts[KeyOptionWindows], *kWindowOptionFlags[0]);
    for (int i = 1; i < kOptionFlagCount; ++i)
        AppendFormat(out, ",%d", *kWindowOptionFlags[i]);
    out += "]\r\n";
    return out;
}
