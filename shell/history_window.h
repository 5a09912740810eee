// THistoryWindow: the emulator's trace as text. Every frame decodes into a
// number of lines that is known only once it has been decoded, so the
// window keeps a line-count table with one entry per frame, decodes frames
// as the user scrolls, and stands on a frame and a line within it: its
// TopLine is the frame index of the first data row, TopSubLine the line
// of that frame shown there.
#pragma once

#include <cstdint>

#include "engine/code_events.h"
#include "shell/subwindow.h"

class QMenu;

// The line counts of the frames, by frame index: kHistoryUndecoded until a
// frame is decoded, then its line count (0: a frame without lines).
constexpr uint32_t kHistoryFrameEntries = 0x40000;
constexpr uint16_t kHistoryUndecoded = 0xFFFF;
extern uint16_t* HistoryLineCounts;
// The view: bit 0 the raw bytes (else the bus cycles), 0x10 while a frame
// is decoded backwards, kTraceHistoryUnavailable when there is no history.
extern uint16_t TraceHistoryFlags;
constexpr uint16_t kTraceHistoryUnavailable = 0x1000;
// The decode record shared with the engine's history helpers.
extern TraceHistoryRecord HistoryFrameState;

class THistoryWindow : public TSubWindow {
public:
    THistoryWindow(QMdiArea* parent, const char* title);
    ~THistoryWindow() override;

    static const char* GetClassName() { return "HistoryWindow"; }

    int32_t CachedFrame = -1;   // the frame GetLine last resolved as the top
    int16_t TopSubLine = 0;

    // The frame `delta` lines from the start frame (-1: the saved top), with
    // the line within it in *subLine; -1 past the end (with subLine, the last
    // page instead, the cursor on its last row).
    int32_t SeekLines(int16_t delta, int16_t* subLine, int32_t start);

    bool Find(CommandEvent& event) override;
    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    int ScrollLineUp() override;
    int ScrollLineDown() override;
    // 1 refresh, 2 rebuild from scratch, 3 the end of the trace.
    void Update(int changed) override;
    uint16_t PageDown() override;
    uint16_t PageUp() override;
    void CursorDown() override;
    void CursorUp() override;
    void KeyF3() override { CmView(); }
    void KeyF6() override { CmJump(); }
    void KeyF7() override { CmSampling(); }
    // The items that say what they switch to.
    void UpdateMenuTexts(QMenu* menu) override;

    void CmView();
    void CmTimeTag();
    void CmJump();
    void CmSampling();
    void CmEvents();
    void CmMode();
    bool CeTimeTag() const;
    bool CeJump() const { return TotalLines != 1; }
    bool CeSampling() const;

private:
    uint16_t PageLines() const { return static_cast<uint16_t>(Rows > HeaderRows ? Rows - HeaderRows : 1); }
    int32_t Span() const;
    // The frame index of the line on the cursor row.
    int32_t CursorFrame();
    bool AtTop() const { return SavedTopLine == 0 && TopSubLine == 0; }
    // The frame's line count, decoded first when unknown; -1 when the decode
    // failed.
    int32_t LineCount(int32_t index, bool backwards);
    int32_t KnownCount(int32_t index) const;
    // Decode failures during a move show the end of the trace.
    int32_t DecodeFailed();
    void SetTop(int32_t frame);
    // The last page of the trace as the top, the cursor on the last row.
    void ToLastPage();
    uint32_t CountAllLines() const;
    // Repaints the cursor's row without the highlight before rows move.
    void UnmarkCursorRow();
    void DecodeForLine(int32_t frame);

    bool Recovering = false;
};
