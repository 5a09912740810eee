// C expressions on the globals of the C expression program, against what the
// host compiler makes of the same expressions over the same objects:
// integer promotion and the usual arithmetic conversions, 64-bit values,
// casts and SIZEOF with typedef names and enumeration tags, a function
// pointer against a function's name, and the type names of bit-field
// structures and long long values.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "load/stopped_program.h"
#include "resources/message_ids.h"

namespace {

// The full form of a value of each type that C arithmetic gives.
std::string Shown(int v)
{
    char text[64];
    std::snprintf(text, sizeof text, "(int ) %d (0x%x)", v, static_cast<unsigned>(v));
    return text;
}
std::string Shown(bool v) { return Shown(static_cast<int>(v)); }   // C's comparisons give an int
std::string Shown(unsigned v)
{
    char text[64];
    std::snprintf(text, sizeof text, "(uint ) %u (0x%x)", v, v);
    return text;
}
std::string Shown(long long v)
{
    char text[80];
    std::snprintf(text, sizeof text, "(long long ) %lld (0x%llx)", v, static_cast<unsigned long long>(v));
    return text;
}
std::string Shown(unsigned long long v)
{
    char text[80];
    std::snprintf(text, sizeof text, "(unsigned long long ) %llu (0x%llx)", v, v);
    return text;
}

// The host's own copy of the program's globals; C's mixed comparisons are
// what the cases test.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-variable"
namespace host {

#include "load/programs/cexpr_globals.h"

#define C_CASE(expression)                                                                                             \
    PrintCase { "? " #expression, Shown(expression) }

// Each expression as the debugger is given it and as the host compiles it.
std::vector<PrintCase> ArithmeticCases()
{
    return {
        C_CASE(g_u8 + g_u8),       C_CASE(g_sh * 2),       C_CASE(~g_oct),
        C_CASE(g_sh < g_ush),      C_CASE(g_u8 - 201),     C_CASE(-g_u8),
        C_CASE(g_char + 1),        C_CASE(g_ush * g_ush),  C_CASE(g_u8 == 200),
        C_CASE(g_neg / 2),         C_CASE(g_neg % 3),      C_CASE(g_neg >> 1),
        C_CASE(g_sh >> 4),         C_CASE(g_uint >> 4),    C_CASE(g_neg < g_uint),
        C_CASE(g_uint + g_neg),    C_CASE(g_bits.low - 6), C_CASE(g_bits.high * 2),
        C_CASE(g_bits.mid + g_u8), C_CASE(!g_u8),
    };
}

std::vector<PrintCase> WideCases()
{
    return {
        C_CASE(g_ll + 1),
        C_CASE(g_ll * 2),
        C_CASE(g_ll / 3),
        C_CASE(g_ll >> 33),
        C_CASE(g_ull >> 4),
        C_CASE(g_ull + g_ll),
        C_CASE(g_int + g_ll),
        C_CASE(g_uint + g_ll),
        C_CASE(g_ll < g_int),
        C_CASE(g_ull > g_ll),
        C_CASE(-g_ll),
        C_CASE(~g_ull),
        C_CASE(g_ll - g_ll + g_neg),
        C_CASE(g_ull & 0xFFFF),
        C_CASE(g_ll < 0),
        C_CASE(g_ull >> 32 << 32 ? 1 : 2),
    };
}

std::vector<PrintCase> CastCases()
{
    return {
        C_CASE((u8)g_uint + 1),
        C_CASE((short)g_uint + 0),
        C_CASE((long long)g_neg),
        C_CASE((unsigned long long)g_neg),
        C_CASE((int)g_ll),
        C_CASE((unsigned)g_ll),
        C_CASE((long long)g_uint * 16),
        C_CASE((unsigned char)g_sh + 0),
    };
}

std::vector<PrintCase> FunctionCases()
{
    return {
        C_CASE(g_ops[0] == add),
        C_CASE(g_ops[1] == add),
        C_CASE(add == g_ops[0]),
        C_CASE(g_ops[0] != sub),
    };
}

// An assignment's value is the left side's, converted to its type; the
// host works on copies, the other cases keep the globals as loaded.
std::vector<PrintCase> AssignmentCases()
{
    long long ll = g_ll;
    unsigned long long ull = g_ull;
    int i = g_int;
    std::vector<PrintCase> cases;
    cases.push_back({"VAL g_ll = g_ll * 2", Shown(ll = ll * 2)});
    cases.push_back({"VAL g_ll++", Shown(ll++)});
    cases.push_back({"? g_ll", Shown(ll)});
    cases.push_back({"VAL --g_ull", Shown(--ull)});
    cases.push_back({"VAL g_int += g_ll", Shown(i += ll)});
    cases.push_back({"? g_int", Shown(i)});
    return cases;
}

#undef C_CASE

}   // namespace host
#pragma GCC diagnostic pop

class CExpressions : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Run("N 16");
        LoadFile(CExpressionProgram());
        RunTo(Address("main"));
    }
};

// char, short and bit-field operands become int, and the usual arithmetic
// conversions choose the type the result has, and keeps, in full.
TEST_F(CExpressions, OperatorsPromoteAndConvertAsC)
{
    ExpectPrints(host::ArithmeticCases());
    ExpectPrints({{"? g_char", "(char ) 'x'  120 (0x78)"}, {"? g_u8", "(uchar ) '\xc8'  200 (0xc8)"}});
}

TEST_F(CExpressions, LongLongValuesKeepAllTheirBits)
{
    ExpectPrints(host::WideCases());
    ExpectPrints({
        {"? g_ll", "(long long ) -5000000000 (0xfffffffed5fa0e00)"},
        {"? g_ull", "(unsigned long long ) 1311768467463790320 (0x123456789abcdef0)"},
    });
    // Literals that 32 bits do not hold are long long, as on the target.
    ExpectPrints({
        {"? 5000000000", "(long long ) 5000000000 (0x12a05f200)"},
        {"? 4294967295 + 1", "(long long ) 4294967296 (0x100000000)"},
        {"? g_ll == -5000000000", "(int ) 1 (0x1)"},
    });
}

// Casts convert the value to the type named, typedef names too.
TEST_F(CExpressions, CastsConvertTheValue)
{
    ExpectPrints(host::CastCases());
    ExpectPrints({
        {"? (u8)g_uint", "(uchar ) '\\xef'239 (0xef)"},
        {"? (long long)g_int", "(long long ) 7 (0x7)"},
        {"? (unsigned long long)1", "(unsigned long long ) 1 (0x1)"},
    });
}

TEST_F(CExpressions, AssignmentsStoreTheConvertedValue)
{
    ExpectPrints(host::AssignmentCases());
    ExpectPrints({{"VAL g_u8 += 100", "(uchar ) ','   44 (0x2c)"}});
}

TEST_F(CExpressions, SizeofNamesEveryKindOfType)
{
    ExpectPrints({
        {"? sizeof(u8)", "(uint ) 1 (0x1)"},
        {"? sizeof(enum mode)", "(uint ) 4 (0x4)"},
        {"? sizeof(long long)", "(uint ) 8 (0x8)"},
        {"? sizeof(unsigned long long)", "(uint ) 8 (0x8)"},
        {"? sizeof(long)", "(uint ) 4 (0x4)"},
        {"? sizeof(struct bits)", "(uint ) 4 (0x4)"},
        {"? sizeof(u8 *)", "(uint ) 4 (0x4)"},
        {"? sizeof g_ll", "(uint ) 8 (0x8)"},
    });
    EXPECT_NE(Run("? sizeof(enum nosuch)").find(Message(kMessageNoVariable)), std::string::npos);
}

// Only the branch that ?: chooses looks its names up: the other may name
// what does not exist, whichever of the two it is, and keeps the operators
// after it in their place.
TEST_F(CExpressions, ConditionalLooksUpOnlyTheChosenBranch)
{
    ExpectPrints({
        {"? &g_int ? 5 : nosuch", "(int ) 5 (0x5)"},
        {"? 0 ? nosuch : 5", "(int ) 5 (0x5)"},
        {"? g_int ? g_neg : nosuch->member[nosuch2 ? 1 : 2]", "(int ) -5 (0xfffffffb)"},
        {"? (g_int ? 5 : nosuch) + 1", "(int ) 6 (0x6)"},
        {"? (g_int ? 5 : nosuch, g_int)", "(int ) 7 (0x7)"},
    });
    for (const char* chosen : {"? &g_int ? nosuch : 5", "? 0 ? 5 : nosuch"})
        EXPECT_NE(Run(chosen).find(Message(kMessageNoVariable)), std::string::npos) << chosen;
}

// A function's name beside an operator is its address.
TEST_F(CExpressions, FunctionPointersCompareWithFunctionNames)
{
    ExpectPrints(host::FunctionCases());
    ExpectPrints({{"? add", "(int )() fnction @" + Hex8(Address("add"))}});
}

// Bit fields that share a word all lie at offset 0: a structure of them
// is a structure still, a union of them a union.
TEST_F(CExpressions, BitFieldStructuresAreStructures)
{
    ExpectPrints({
        {"? g_bits", "(struct bits)  {low=5,mid=11,high=fffffffd}"},
        {"? g_overlay", "(union overlay)  {nibble=1,byte=12,word=12345678}"},
    });
}

}   // namespace
