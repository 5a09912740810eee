// Screen regions: the live cursor and bounds are those of the current
// region; switching stores them and loads another region's.
#include "engine/textscreen.h"

namespace {

constexpr uint16_t kRegionCount = 4;

void StoreLive(ScreenRegion& region)
{
    region = {TextScreen.cursorColumn, TextScreen.cursorRow, TextScreen.topRow, TextScreen.bottomRow};
}

void LoadLive(const ScreenRegion& region)
{
    TextScreen.topRow = region.topRow;
    TextScreen.bottomRow = region.bottomRow;
    SetCursorCell(region.cursorColumn, region.cursorRow);
}

}   // namespace

void SwitchRegion(uint16_t from, uint16_t to)
{
    if (from >= kRegionCount || to >= kRegionCount)
        return;
    StoreLive(ScreenRegions[from]);
    LoadLive(ScreenRegions[to]);
    TextScreen.region = to;
}

void ResetRegion()
{
    if (TextScreen.region != kRegionCommand)
        SwitchRegion(TextScreen.region, kRegionCommand);
}
