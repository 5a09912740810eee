// The debugger's menus, built from tables: the frame's main menu, each
// window's pop-up menu and the run menu. An item runs its command id
// through the frame's response tables; before a menu shows, the enablers
// decide which items are enabled and checked; a hovered item shows its hint
// (its status tip) in the status bar.
#pragma once

#include <cstdint>

class QMenu;
class YMDIFrame;

// One item: id 0 a separator, kMenuInclude takes in the items of its
// Submenu, kMenuEnd ends the table; an item with a Submenu opens it. The text is UTF-8;
// after a tab comes the key the item shows (the windows handle the keys).
struct MenuItem {
    uint16_t Id;
    const char* Text;
    const MenuItem* Submenu = nullptr;
};
constexpr uint16_t kMenuEnd = 0xFFFF, kMenuInclude = 0xFFFE;

// The main menu (resource kMainMenuId) as the frame's menu bar.
void InstallMainMenu(YMDIFrame& frame);
// The bar with the window kind's own menus merged in, as its menu
// descriptor has them: its pop-up menu after the frame's Container group
// (the memo window's Edit menus too, in place of the frame's);
// kNoWindowMenus: the frame's menus alone.
constexpr uint16_t kNoWindowMenus = 0xFFFF;
void MergeWindowMenus(YMDIFrame& frame, uint16_t kind);
// The window kind's pop-up menu (kPopupMenuBase + kind); null for a kind
// without one.
QMenu* WindowPopupMenu(uint16_t kind);
// The run menu, which a code window shows with Ctrl and the right button.
QMenu* RunPopupMenu();
// The item of the command id (when the menu has one) takes the string's
// text.
void SetMenuItemText(QMenu* menu, uint16_t id, unsigned stringId);
// A command's hint is its string: the status-bar text, a line feed, a short
// caption. Leaves the status-bar text in text and points caption (when
// asked for) at the caption, null when the string has no line feed; false
// when the command has no string.
bool CommandHintText(uint16_t id, char* text, int size, const char** caption = nullptr);
