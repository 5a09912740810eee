// Screen regions: the live cursor and bounds are those of the current
// region; switching stores them and loads another region's.
#include "engine/textscreen.h"

RegionStackEntry RegionStack[kRegionStackDepth] = {};
uint16_t RegionStackUsed = 0;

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
    // An abort may leave pop-ups pushed: the bottom level holds what the
    // command region had before them.
    if (RegionStackUsed > 0) {
        TextScreen.attribute = RegionStack[0].attribute;
        TextScreen.rightEdge = RegionStack[0].rightEdge;
        RegionStackUsed = 0;
    }
    if (TextScreen.region != kRegionCommand)
        SwitchRegion(TextScreen.region, kRegionCommand);
}

void PushPopRegion(uint16_t attribute, int pop)
{
    if (!pop) {
        if (RegionStackUsed >= kRegionStackDepth)
            return;   // a fourth level is refused; the screen stays as it is
        RegionStack[RegionStackUsed++] = {TextScreen.region, TextScreen.rightEdge, TextScreen.attribute};
        TextScreen.attribute = attribute;
        TextScreen.rightEdge = TextScreen.columns;
        SwitchRegion(TextScreen.region, kRegionPopup);
        return;
    }
    if (RegionStackUsed == 0)
        return;
    const RegionStackEntry& saved = RegionStack[--RegionStackUsed];
    TextScreen.attribute = saved.attribute;
    TextScreen.rightEdge = saved.rightEdge;
    SwitchRegion(kRegionPopup, saved.region);
}
