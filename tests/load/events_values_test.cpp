// The events program's values as gdb shows them on the same ELF (gdb 13 on
// qemu-mips, the program built as a Linux one from the same objects): an
// action's parameters at its first instruction, which begins an inlined
// call (-O2), and a pointer to void.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/stopped_program.h"

namespace {

class EventsProgram : public StoppedProgram {
protected:
    void TearDown() override
    {
        Run("Y *");
        Run("N 16");
        StoppedProgram::TearDown();
    }

    void LoadEvents(const std::string& variant) { LoadEventsFile(EventsFile(variant)); }

    void LoadEventsFile(const std::string& path)
    {
        Run("N 10");
        LoadFile(path);
    }

    static std::string EventsFile(const std::string& variant)
    {
        return oracle::BuildDir() + "/tests/load/events-" + variant + ".elf";
    }

    static uint32_t EventsLine(const std::string& text, const std::string& unit)
    {
        return LineAddress(text, "events_" + unit + ".c");
    }

    // The innermost frame's line of K, without the name's highlight escapes.
    std::string InnermostFrame()
    {
        std::string out;
        for (char c : Print("K"))
            if (c != '\xFF' && c != '\x03' && c != '\xFE')
                out += c;
        return out.substr(out.rfind('\n') + 1);
    }

    static std::string Pointer(const char* symbol) { return "*" + Hex8(Address(symbol)); }
};

// gdb: ctx = (void *) 0x4102f0 <g_mach>.
TEST_F(EventsProgram, PointerToVoid)
{
    LoadEvents("O0");
    RunTo(EventsLine("note_event(m, ev);", "act"));
    const std::string machine = Pointer("g_mach");
    ExpectPrints({{"? ctx", "(void *) " + machine}, {"? (struct machine *)ctx == m", "(int ) 1 (0x1)"}});
    const std::string frame = InnermostFrame();
    EXPECT_EQ(frame.substr(frame.find('(')), "(ev=-128,ctx=" + machine + ")");
}

// gdb: act_reset (ev=ev@entry=-128, ctx=0x4102f0 <g_mach>), and
// act_step (ev=3, ...): at -O2 the first instruction of each action lies
// in its inlined note_event already.
struct EntryCase {
    const char* function;
    const char* ev;   // in decimal and in hexadecimal
    const char* evHex;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.function; }

class InlinedEntry : public EventsProgram, public ::testing::WithParamInterface<EntryCase> { };

TEST_P(InlinedEntry, ParametersOfTheFunctionAtItsFirstInstructionAndAfter)
{
    const EntryCase& c = GetParam();
    LoadEvents("O2");
    RunTo(Address(c.function));
    const std::string pointer = Pointer("g_mach");
    ExpectPrints({{"? ev", std::string("(int ) ") + c.ev + " (" + c.evHex + ")"}, {"? ctx", "(void *) " + pointer}});
    const std::string arguments = std::string("(ev=") + c.ev + ",ctx=" + pointer + ")";
    std::string frame = InnermostFrame();
    EXPECT_EQ(frame.substr(frame.find(c.function)), c.function + arguments);
    Step();
    frame = InnermostFrame();
    EXPECT_EQ(frame.substr(frame.find(c.function)), c.function + std::string("+4") + arguments);
}

INSTANTIATE_TEST_SUITE_P(Actions, InlinedEntry,
                         ::testing::Values(EntryCase{"act_reset", "-128", "0xffffff80"},
                                           EntryCase{"act_step", "3", "0x3"}));

}   // namespace
