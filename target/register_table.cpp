// The register descriptor table and the cache it points into.
#include "target/registers.h"

// Every descriptor in RegisterTable points into this one record, so all readers and writers share
// its words.
RegisterCacheRecord RegisterCache;
uint16_t RegisterWindowFlags = 0;

namespace {

// The STATUS row and the row after it both read cp0[12]; this table is for the first row and the
// low table for the second. Every entry is kind 0 and tests the low word.
const RegisterBitField kStatusHighFields[] = {
    {"C", 0, 0xF0000000},  {"FR", 0, 0x04000000}, {"BEV", 0, 0x00400000}, {"TS", 0, 0x00200000}, {"SR", 0, 0x00100000},
    {"CH", 0, 0x00040000}, {"CE", 0, 0x00020000}, {"DE", 0, 0x00010000},  {nullptr, 0, 0},
};

const RegisterBitField kStatusLowFields[] = {
    {"IM", 0, 0x0000FF00}, {"KX", 0, 0x80},  {"SX", 0, 0x40}, {"UX", 0, 0x20}, {"KSU", 0, 0x18},
    {"ERL", 0, 0x04},      {"EXL", 0, 0x02}, {"IE", 0, 0x01}, {nullptr, 0, 0},
};

// EXC is the only kind-2 entry; its 5-bit value picks a name from the print code's table.
const RegisterBitField kCauseFields[] = {
    {"BD", 0, 0x80000000}, {"CE", 0, 0x20000000}, {"IP", 0, 0x0000FC00},
    {"SW", 0, 0x00000300}, {"EXC", 2, 0x7C},      {nullptr, 0, 0},
};

// The builders take the addresses of members of this static object; such addresses are constant
// expressions, so the table can be built at compile time.
auto& C = RegisterCache;

// A general register's emulator number is twice its index and its target copy slot is the index:
// R5 gets number 10 and slot 5.
constexpr RegisterDescriptor General(const char* name, const char* alias, int n, uint16_t flags = 0)
{
    return {name,
            alias,
            flags,
            &C.low[n],
            &C.upper[n],
            static_cast<int16_t>(2 * n),
            &C.targetCopy[n][0],
            &C.targetCopy[n][1],
            nullptr};
}

// The slot is number / 2: PC 64 gives slot 32, HI 66 gives 33 and LO 68 gives 34, following the
// general registers. Only a wide row gets an upper word.
constexpr RegisterDescriptor Special(const char* name, int row, int number, bool wide)
{
    return {name,
            "",
            0,
            &C.low[row],
            wide ? &C.upper[row] : nullptr,
            static_cast<int16_t>(number),
            &C.targetCopy[number / 2][0],
            &C.targetCopy[number / 2][1],
            nullptr};
}

// CP0 n gets number 70 + 2n and slot 35 + n; n = 30 gives 130 and slot 65, the last of the 66
// slots.
constexpr RegisterDescriptor Cp0(const char* name, const char* alias, int n, bool wide, uint16_t flags = 0,
                                 const RegisterBitField* fields = nullptr)
{
    const int number = 70 + 2 * n;
    return {name,
            alias,
            flags,
            &C.cp0[n],
            wide ? &C.cp0Upper[n] : nullptr,
            static_cast<int16_t>(number),
            &C.targetCopy[number / 2][0],
            &C.targetCopy[number / 2][1],
            fields};
}

}   // namespace

// The order must match the row constants: PC at 32, HI 33, LO 34, INDEX 35, STATUS 46, its field
// row 47, CAUSE 48, and 61 rows in all. R0 alone is read-only here.
const RegisterDescriptor RegisterTable[kRegisterRows] = {
    General("R0", "", 0, kRegisterReadOnly),
    General("R1", "", 1),
    General("R2", "v0", 2),
    General("R3", "v1", 3),
    General("R4", "a0", 4),
    General("R5", "a1", 5),
    General("R6", "a2", 6),
    General("R7", "a3", 7),
    General("R8", "t0", 8),
    General("R9", "t1", 9),
    General("R10", "t2", 10),
    General("R11", "t3", 11),
    General("R12", "t4", 12),
    General("R13", "t5", 13),
    General("R14", "t6", 14),
    General("R15", "t7", 15),
    General("R16", "s0", 16),
    General("R17", "s1", 17),
    General("R18", "s2", 18),
    General("R19", "s3", 19),
    General("R20", "s4", 20),
    General("R21", "s5", 21),
    General("R22", "s6", 22),
    General("R23", "s7", 23),
    General("R24", "t8", 24),
    General("R25", "t9", 25),
    General("R26", "k0", 26),
    General("R27", "k1", 27),
    General("R28", "gp", 28),
    General("R29", "sp", 29),
    General("R30", "fp", 30),
    General("R31", "ra", 31),
    Special("PC", kRowPc, 64, false),
    Special("HI", kRowHi, 66, true),
    Special("LO", kRowLo, 68, true),
    Cp0("INDEX", "0", 0, false),
    Cp0("RANDOM", "1", 1, false),
    Cp0("ENTRYLO0", "2", 2, true),
    Cp0("ENTRYLO1", "3", 3, true),
    Cp0("CONTEX", "4", 4, true),
    Cp0("PAGEMASK", "5", 5, false),
    Cp0("WIRED", "6", 6, false),
    Cp0("BADVA", "8", 8, true),
    Cp0("COUNT", "9", 9, false),
    Cp0("ENTRYHI", "10", 10, true),
    Cp0("COMPARE", "11", 11, false),
    Cp0("STATUS", "12", 12, false, kRegisterBitFields, kStatusHighFields),
    Cp0("", "", 12, false, kRegisterBitFields, kStatusLowFields),
    Cp0("CAUSE", "13", 13, false, kRegisterBitFields, kCauseFields),
    Cp0("EPC", "14", 14, true),
    Cp0("PRID", "15", 15, false),
    Cp0("CONFIG", "16", 16, false),
    Cp0("LLADDR", "17", 17, false),
    Cp0("WATCHLO", "18", 18, false),
    Cp0("WATCHHI", "19", 19, false),
    Cp0("XCONTEXT", "20", 20, true),
    Cp0("PERR", "26", 26, false),
    Cp0("CACHEERR", "27", 27, false),
    Cp0("TAGLO", "28", 28, false),
    Cp0("TAGHI", "29", 29, false),
    Cp0("EEPC", "30", 30, true),
};
