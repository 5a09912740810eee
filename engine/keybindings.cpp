// The binding tables: which key function a special key or a Ctrl key runs,
// by binding mode and modifier keys. Entries are key function numbers.
#include "engine/keyinput.h"

#include <initializer_list>

// Index: key number 0 (none), 1 page down, 2 page up, 3 insert, 4 delete,
// 5 up, 6 left, 7 right, 8 down, 9 home, 10 end/help, 11-20 F1-F10.
uint8_t PlainKeyBindings[kKeyNumberCount] = {0,  17, 16, 1,  2,  18, 23, 24, 25, 29, 34,
                                             38, 13, 40, 41, 42, 11, 43, 44, 45, 46};
uint8_t ShiftKeyBindings[kKeyNumberCount] = {0, 68, 69, 70, 2, 3, 7, 6, 4, 30, 34, 63, 64, 9, 8, 5, 67, 65, 66, 48, 47};
uint8_t CtrlKeyBindings[kKeyNumberCount] = {0,  0,  0,  71, 2,  35, 36, 37, 58, 30, 34,
                                            59, 21, 31, 32, 60, 11, 27, 26, 22, 33};
uint8_t AlternateKeyBindings[kKeyNumberCount] = {0, 3, 4, 1, 2, 3, 7, 6, 4, 0, 0, 63, 64, 9, 8, 5, 65, 66, 0, 0, 0};

// Index: the control character, 1 = Ctrl+A ... 26 = Ctrl+Z.
uint8_t CtrlLetterBindings[2][kCtrlLetterCount] = {
    // line editing: A 10, B 21, C 17, D 24, E 18, F 19, G 22, I 11, J 12,
    // L 20, O 13, P 14, Q 15, R 16, S 23, U 65, V 26, W 27, X 25, Z 28
    {0, 10, 21, 17, 24, 18, 19, 22, 0, 11, 12, 0, 20, 0, 0, 13, 14, 15, 16, 23, 0, 65, 26, 27, 25, 0, 28},
    // alternate: A 8, D 6, E 3, F 5, G 2, S 7, U 65, V 1, X 4
    {0, 8, 0, 0, 6, 3, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 65, 1, 0, 4, 0, 0},
};

// Index: the digit of Ctrl+0 ... Ctrl+9.
uint8_t CtrlDigitBindings[kCtrlDigitCount] = {50, 51, 52, 53, 39, 54, 55, 56, 57, 0};

int KeyNumberOf(uint8_t keyCode)
{
    if (keyCode >= 0x36 && keyCode <= 0x3F)
        return keyCode - 0x36 + 1;
    if (keyCode == 0xAE)
        return 9;
    for (uint8_t base : {0x62, 0x82, 0x92})
        if (keyCode >= base && keyCode <= base + 9)
            return keyCode - base + 11;
    return 0;
}
