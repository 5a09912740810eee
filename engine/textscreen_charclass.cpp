// Character classes: console control bytes and the Shift-JIS byte ranges.
#include <array>

#include "engine/textscreen.h"
#include "platform/system/shift_jis.h"

namespace {

constexpr std::array<uint8_t, 256> BuildClassTable()
{
    std::array<uint8_t, 256> table{};
    // Backspace, tab, LF, VT, FF, CR and the two colour escapes; PutControl ignores VT and FF.
    for (int c : {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0xFE, 0xFF})
        table[c] |= kClassControl;
    for (int c = 0; c < 256; ++c)
        if (IsShiftJisLeadByte(static_cast<uint8_t>(c)))
            table[c] |= kClassLead;
    // 0x7F is left out of the trail ranges.
    for (int c = 0x40; c <= 0x7E; ++c)
        table[c] |= kClassTrail;
    for (int c = 0x80; c <= 0xFC; ++c)
        table[c] |= kClassTrail;
    // Bits combine: 0xB1 carries both the trail and the kana bits.
    for (int c = 0xA1; c <= 0xDF; ++c)
        table[c] |= kClassKana;
    return table;
}

}   // namespace

const std::array<uint8_t, 256> CharClassTable = BuildClassTable();
