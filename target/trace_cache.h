// The trace frame cache and the trace viewer: frames of the emulator's trace
// memory read 2048 at a time, formatted as bus cycles with their
// disassembly and source or as raw bytes, and the TD pager over them.
#pragma once

#include <cstdint>

#include "platform/zxe4w32/zxe4w32.h"

constexpr int kTraceCacheFrames = 2048;
constexpr int32_t kTraceNoFrame = ZXE_TRACE_NO_FRAME;
constexpr int32_t kTraceLowestFrame = -0x3FFFF, kTraceHighestFrame = 0x3FFFF;

// TraceShowFrame's flags. The low two bits are the layout: bit 1 the bus
// cycles, else the raw bytes (the history window's views 2 and 1).
constexpr uint16_t kTraceLayoutBits = 0x3;
constexpr uint16_t kTraceBusCycles = 0x2;
constexpr uint16_t kTraceRawBytes = 0x1;
constexpr uint16_t kTraceSearchBack = 0x10;   // the nearest frame at or below
constexpr uint16_t kTraceLineForm = 0x80;     // lines for a line collector
constexpr uint16_t kTraceHeader = 0x8000;     // the column header only

// The TD command's mode word while it runs (0 for the history window).
constexpr uint16_t kTraceDumpMode = 0x2002;

// What the viewer shows and where it stands.
struct TraceViewState {
    uint16_t layout = kTraceBusCycles;    // layout bits the emulator was opened in
    uint16_t secondKind = 0;              // 1: bus cycles of the second kind (newer probe)
    int32_t displayFrame = 0;             // the next frame the formatter shows
    int32_t pagerFrame = kTraceNoFrame;   // the pager's next page; none before the first
    int32_t pageStart = 0;                // the first frame of the pager's last page
    uint16_t pageStartLine = 0;           // and the first of its lines that page showed
    uint16_t lineOffset = 0;              // lines of pagerFrame the last page showed
    uint16_t modeWord = 0;
    uint16_t more = 0;        // 1 while the pager has frames left
    int32_t firstFrame = 0;   // the held trace, as last reported
    int32_t lastFrame = 0;
};
extern TraceViewState TraceView;

// 0 absolute time tags, 1 time since the first frame of the trace.
extern uint16_t TimeTagMode;
// The trace window's frame value (an engine action stores it).
extern uint32_t TraceWindowValue;

enum class TraceFrameResult {
    Found,        // the frame is in the view
    NoFrame,      // no frame there (past the end, or a read error reported)
    Unreadable,   // the trace could not be opened
};

// Opens the trace at the start frame in the mode of the layout (raw when
// asked); the cache holds nothing until its next fill. The library's result;
// only failures other than "no data" and "end of trace" are reported.
int OpenTrace(int32_t start, bool raw);
// The first and last frame numbers of the trace memory; false when it holds
// no frame.
bool TraceFrameRange(int32_t* first, int32_t* last);
// The k-th frame of the run numbered n (k counts its repeated frames), or
// the nearest frame above n when there is none numbered n; n at or below
// the first frame gives the first.
TraceFrameResult TraceGetFrame(int32_t n, int k, ZxeTraceFrame* view);
// The range of the held trace into TraceView; "Trace Data = first to last"
// on the console before the pager's first page. 0 when there is no data.
int TraceReportRange();
// The display frame as console lines (or the header); the display frame
// moves on by one. 1 when the trace could not be read, else 0; no frame
// there leaves kTraceNoFrame in the display frame.
int TraceShowFrame(uint16_t flags);
// A page of the pager from the display frame.
void TraceShowPage(uint16_t flags);
// One more line of the listing after its last page; the "more" flag is
// cleared when the trace has no line left.
void TraceShowNextLine();
// "sss,sss,uuu,uuu.uus" of a 40-bit count of 100 ns, into out (24 bytes).
constexpr int kTraceTimeTextSize = 24;
void TraceTimeText(uint64_t stamp, char* out);

// TD: the interactive pager over the trace.
void CmdTraceDump();
// Recording stopped while it runs, else started again (TS or TG).
void ToggleTrace();
