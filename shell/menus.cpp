#include "shell/menus.h"

QMenu* WindowPopupMenu(uint16_t) { return nullptr; }

QMenu* RunPopupMenu() { return nullptr; }
