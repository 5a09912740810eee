// The in-memory window layout: one record per window kind with position,
// show state, colours and font. The project file fills it; until it is read
// the windows take the start-up layout below.
#pragma once

#include <QRect>
#include <cstdint>

#include "shell/colorref.h"
#include "shell/yfont.h"

#pragma pack(push, 1)
struct WindowLayoutRecord {
    int32_t left, top, right, bottom;   // MDI-client coordinates (frame: screen)
    uint8_t show;                       // 0 normal, 1 minimised, 2 maximised, 4 placement pending
    uint8_t zOrder;                     // 1-13, 13 = most recently active; 0 = never saved
    uint8_t resizeFlag;
    COLORREF colours[3];   // C0 background, C1 text, C2 highlight
    int32_t lfHeight, lfWidth, lfWeight;
    uint8_t lfItalic, lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily, lfCharSet;
    char faceName[32];
};
#pragma pack(pop)

constexpr int kWindowKindCount = 16;
constexpr uint16_t KindCommandWindow = 11, KindCodeWindow = 12, KindSecondCodeWindow = 13;
constexpr uint16_t kFrameLayoutKind = 14;
constexpr uint16_t kClientLayoutKind = 15;

extern WindowLayoutRecord WindowLayoutTable[kWindowKindCount];

// The record's window rectangle.
inline QRect LayoutRect(const WindowLayoutRecord& record)
{
    return QRect(QPoint(record.left, record.top), QPoint(record.right - 1, record.bottom - 1));
}

// The logical font of a layout record, and the record's font fields from one.
LogFont LayoutFont(const WindowLayoutRecord& record);
void StoreLayoutFont(WindowLayoutRecord& record, const LogFont& font);

// Fills every record that was never saved (zOrder 0) with the start-up
// layout: frame 1000 x 700, the code window over the command window, the
// other windows behind them, black text on white in IPA Gothic. Records the
// project file filled stay as read.
void ApplyStartupLayout();
