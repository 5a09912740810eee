// The hash-table program of two units as gdb shows it on the same objects
// (gdb 13 on qemu-mips, linked as a Linux program): main's variables where
// strict DWARF 2 leaves main outside its unit's range, the parameters of a
// compiler clone, statics named from another file and from the start-up
// code, and the type of a pointer to a function that returns nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/breakpoints.h"
#include "load/stopped_program.h"
#include "program/value_format.h"
#include "resources/message_ids.h"

namespace {

class HtabProgram : public StoppedProgram {
protected:
    void TearDown() override
    {
        Run("BC *");
        Run("Y *");
        Run("N 16");
        StoppedProgram::TearDown();
    }

    void LoadHtab(const std::string& variant)
    {
        Run("N 10");
        LoadFile(HtabFile(variant));
    }

    static std::string HtabFile(const std::string& variant)
    {
        return oracle::BuildDir() + "/tests/load/htab-" + variant + ".elf";
    }

    // What nm says of a symbol of the file, a static one too.
    static uint32_t NmAddress(const std::string& variant, const std::string& name)
    {
        for (const std::string& line : Tool("nm", {HtabFile(variant)})) {
            std::istringstream in(line);
            std::string address, type, symbol;
            if ((in >> address >> type >> symbol) && symbol == name)
                return static_cast<uint32_t>(std::stoull(address, nullptr, 16));
        }
        ADD_FAILURE() << name << " is no symbol of " << variant;
        return 0;
    }

    static void RunToLine(const std::string& text, const std::string& unit)
    {
        RunTo(LineAddress(text, "htab_" + unit + ".c"));
    }

    static std::string Function(const std::string& type, uint32_t address)
    {
        return "(" + type + " )() fnction @" + Hex8(address);
    }

    // The innermost frame of K: its function and arguments, without the
    // pc's offset in the function.
    std::string InnermostCall()
    {
        const std::string frame = InnermostFrame();
        const size_t open = frame.find('(');
        const size_t name = frame.rfind(' ', open) + 1;
        const size_t plus = frame.find('+', name);
        return frame.substr(name, std::min(plus, open) - name) + frame.substr(open);
    }
};

// gcc puts main in .text.startup, outside the unit's one range; gdb there:
// tick = <optimized out> (its location list is written for another base),
// pick = 7 (main's own), events = 10.
TEST_F(HtabProgram, MainOutsideItsUnitsRange)
{
    for (const char* variant : {"O2-strict", "Os-strict", "O3-strict"}) {
        SCOPED_TRACE(variant);
        LoadHtab(variant);
        RunToLine("uart0.status = (unsigned int)tick;", "main");
        ExpectPrints({
            {"? tick", std::string("(int ) ") + kUnreadableMark},
            {"? pick", "(int ) 7 (0x7)"},
            {"? events", "(int ) 10 (0xa)"},
        });
        EXPECT_EQ(InnermostCall(), "main()");
    }
}

// The clone qsort_ll.constprop.0 has the parameters lo and hi with places
// and a, dropped, without one; gdb at its first recursive call: qsort_ll
// (lo=<optimized out>, hi=7, a=<optimized out>), pivot = 1099511627776,
// i = 7, j = 6.
TEST_F(HtabProgram, CloneParametersAreItsOwn)
{
    LoadHtab("O2-strict");
    RunToLine("qsort_ll(lo, j, a);", "table");
    const std::string none = kUnreadableMark;
    EXPECT_EQ(InnermostCall(), "qsort_ll(lo=" + none + ",hi=7,a=" + none + ")");
    ExpectPrints({
        {"? hi", "(int ) 7 (0x7)"},
        {"? a", "(long long *) " + none},
        {"? pivot", "(long long ) 1099511627776 (0x10000000000)"},
        {"? i", "(int ) 7 (0x7)"},
        {"? j", "(int ) 6 (0x6)"},
    });
}

// Right after the load the PC is in start.S, in no unit: a static of two
// units is the first unit's (gdb: pick = 3, main's file); in the table's
// unit its own (gdb in hash_fnv: pick = 7), in main's unit main's.
TEST_F(HtabProgram, StaticsOfEveryFile)
{
    for (const char* variant : {"O0", "O2-strict"}) {
        SCOPED_TRACE(variant);
        LoadHtab(variant);
        const uint32_t hash = NmAddress(variant, "hash_fnv");
        ExpectPrints({{"? pick", "(int ) 3 (0x3)"}, {"? hash_fnv", Function("uint", hash)}, {"BP hash_fnv", ""}});
        // A source location names the function's line, as the file's line does.
        const std::string line = Print("H .hash_fnv");
        EXPECT_NE(line.find(Hex8(hash)), std::string::npos) << line;
        EXPECT_EQ(line, Print("H .htab_table.c:" + std::to_string(SourceLine("int hash_fnv(", "htab_table.c"))));
        ASSERT_EQ(SoftwareBreakpointTable.count, 1);
        EXPECT_EQ(SoftwareBreakpointTable.entries[0].address, hash);
        Run("BC *");
        RunTo(hash);
        ExpectPrints(
            {{"? pick", "(int ) 7 (0x7)"}, {"? count_event", Function("void", NmAddress(variant, "count_event"))}});
        RunToLine("uart0.status = (unsigned int)tick;", "main");
        ExpectPrints({{"? pick", "(int ) 7 (0x7)"}, {"? used", "(int ) 4 (0x4)"}});
    }
}

// gdb: on_event = (uart_hook) 0x4001d0 <count_event>, of type void
// (*)(int, struct uart_regs *); tick = 71.
TEST_F(HtabProgram, PointerToFunctionWithoutResult)
{
    LoadHtab("O0");
    RunToLine("uart0.status = (unsigned int)tick;", "main");
    ExpectPrints({
        {"? on_event", "(void *)() *" + Hex8(NmAddress("O0", "count_event"))},
        {"? tick", "(int ) 71 (0x47)"},
    });
}

}   // namespace
