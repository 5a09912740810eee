/*
 * Turns Qt key codes into the window layer's virtual key numbers: letters and digits pass through
 * unchanged, F1 to F12 are found by their offset, and the other keys come from a table searched in
 * order. Any key not covered gives VK_NONE.
 */
#include "shell/virtual_keys.h"

#include <Qt>

namespace {

struct KeyRow {
    int qtKey;
    uint16_t virtualKey;
};

// Backtab shares VK_TAB and Enter shares VK_RETURN, so the result does not tell those keys apart.
const KeyRow kKeyRows[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB}, {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},  {Qt::Key_End, VK_END},       {Qt::Key_Home, VK_HOME},   {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},   {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Help, VK_HELP},
};

}   // namespace

uint16_t VirtualKeyFromQt(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<uint16_t>(qtKey);   // Qt uses the same upper-case codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    for (const KeyRow& row : kKeyRows)
        if (row.qtKey == qtKey)
            return row.virtualKey;
    return VK_NONE;
}
