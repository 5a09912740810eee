#include "shell/window_layout.h"

#include <cstring>

WindowLayoutRecord WindowLayoutTable[kWindowKindCount];

LogFont LayoutFont(const WindowLayoutRecord& record) {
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

namespace {

struct StartupPlacement {
  uint16_t kind;
  int32_t left, top, right, bottom;
  uint8_t zOrder;
};

// The code window above, the command window below it, the frame around both.
// The command window is made first, so the engine's screen takes its size
// before the code window's; the keyboard then moves to it with the first tick.
const StartupPlacement kStartupPlacements[] = {
    {12, 0, 0, 980, 330, 13},
    {11, 0, 330, 980, 600, 12},
    {kFrameLayoutKind, 0, 50, 1000, 750, 0},
};

void FillStartupRecord(WindowLayoutRecord& record, const StartupPlacement& placement) {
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

}  // namespace

void ApplyStartupLayout() {
  for (const StartupPlacement& placement : kStartupPlacements) {
    WindowLayoutRecord& record = WindowLayoutTable[placement.kind];
    if (record.zOrder == 0 && record.right == record.left)
      FillStartupRecord(record, placement);
  }
}
