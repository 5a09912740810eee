// The debugger windows' popup menus. The menus themselves come with the
// menu commands; until then a window has no popup menu to show.
#pragma once

#include <cstdint>

class QMenu;

// The window's own menu (0x1000 + kind), merged into the frame's menu bar.
QMenu* WindowPopupMenu(uint16_t kind);
// The run menu, which a code window shows with Ctrl and the right button.
QMenu* RunPopupMenu();
