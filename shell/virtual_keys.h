// Virtual key numbers of the window layer, and the translation of Qt's keys
// into them. The numbers are those of the original platform, so that letter
// and digit keys are their upper-case character codes.
#pragma once

#include <cstdint>

enum VirtualKey : uint16_t {
    VK_NONE = 0x00,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_F1 = 0x70,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12,
};

// Qt's key to a virtual key: letters and digits to their upper-case codes,
// the keys above to their numbers, anything else to VK_NONE.
uint16_t VirtualKeyFromQt(int qtKey);
