#include "shell/window_layout.h"

#include <cstring>

#include "shell/vdwindow.h"

WindowLayoutRecord WindowLayoutTable[kWindowKindCount];

LogFont LayoutFont(const WindowLayoutRecord& record)
{
    LogFont font{};
    font.lfHeight = record.lfHeight;
    font.lfWidth = record.lfWidth;
    font.lfWeight = record.lfWeight;
    font.lfItalic = record.lfItalic;
    font.lfOutPrecision = record.lfOutPrecision;
    font.lfClipPrecision = record.lfClipPrecision;
    font.lfQuality = record.lfQuality;
    font.lfPitchAndFamily = record.lfPitchAndFamily;
    font.lfCharSet = record.lfCharSet;
    std::memcpy(font.lfFaceName, record.faceName, sizeof font.lfFaceName);
    font.lfFaceName[sizeof font.lfFaceName - 1] = 0;
    return font;
}

void StoreLayoutFont(WindowLayoutRecord& record, const LogFont& font)
{
    record.lfHeight = font.lfHeight;
    record.lfWidth = font.lfWidth;
    record.lfWeight = font.lfWeight;
    record.lfItalic = font.lfItalic;
    record.lfOutPrecision = font.lfOutPrecision;
    record.lfClipPrecision = font.lfClipPrecision;
    record.lfQuality = font.lfQuality;
    record.lfPitchAndFamily = font.lfPitchAndFamily;
    record.lfCharSet = font.lfCharSet;
    std::memcpy(record.faceName, font.lfFaceName, sizeof record.faceName);
    record.faceName[sizeof record.faceName - 1] = 0;
}

namespace {

struct StartupPlacement {
    uint16_t kind;
    int32_t left, top, right, bottom;
    uint8_t zOrder;
};

// The frame at its default place (0, 50, 1000 x 700), its client below the
// menu, the two bars and the status bar; in the client the code
// window over two thirds of the height and the command window below it, on
// top; the second code window and the data windows behind them, where the
// window keys and the window bar bring them forward.
constexpr int32_t kClientWidth = 990, kClientHeight = 586, kCodeBottom = 2 * kClientHeight / 3;
const StartupPlacement kStartupPlacements[] = {
    {KindCodeWindow, 0, 0, kClientWidth, kCodeBottom, 12},
    {KindCommandWindow, 0, kCodeBottom, kClientWidth, kClientHeight, 13},
    {KindSecondCodeWindow, kClientWidth / 2, 0, kClientWidth, kCodeBottom, 11},
    {kFrameLayoutKind, 0, 50, 1000, 750, 0},
};
constexpr int kDataWindowKinds = 10;   // kinds 0-8 and 10
constexpr int32_t kDataWindowWidth = 480, kDataWindowHeight = 300, kCascadeStep = 24;

void FillStartupRecord(WindowLayoutRecord& record, const StartupPlacement& placement)
{
    record = WindowLayoutRecord{};
    record.left = placement.left;
    record.top = placement.top;
    record.right = placement.right;
    record.bottom = placement.bottom;
    record.zOrder = placement.zOrder;
    record.colours[0] = MakeColorRef(255, 255, 255);
    record.colours[1] = MakeColorRef(0, 0, 0);
    record.colours[2] = MakeColorRef(0, 0, 192);
    record.lfHeight = -16;
    record.lfWeight = 400;
    record.lfPitchAndFamily = FIXED_PITCH;
    record.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(record.faceName, "IPAGothic");
}

}   // namespace

void ApplyStartupLayout()
{
    for (const StartupPlacement& placement : kStartupPlacements) {
        WindowLayoutRecord& record = WindowLayoutTable[placement.kind];
        if (record.zOrder == 0 && record.right == record.left)
            FillStartupRecord(record, placement);
    }
    for (int i = 0; i < kDataWindowKinds; ++i) {
        uint16_t kind = static_cast<uint16_t>(i < 9 ? i : 10);
        WindowLayoutRecord& record = WindowLayoutTable[kind];
        if (record.zOrder != 0 || record.right != record.left)
            continue;
        int32_t left = kCascadeStep * i, top = kCascadeStep * i;
        FillStartupRecord(
            record, {kind, left, top, left + kDataWindowWidth, top + kDataWindowHeight, static_cast<uint8_t>(i + 1)});
    }
    // Inspect windows place themselves, but paint with the record's colours
    // and font: an empty record would draw black on black.
    WindowLayoutRecord& inspect = WindowLayoutTable[KindInspect];
    if (inspect.colours[0] == inspect.colours[1] && inspect.faceName[0] == 0)
        FillStartupRecord(inspect, {KindInspect, 0, 0, 0, 0, 0});
}
