// The events program's values as gdb shows them on the same ELF (gdb 13 on
// qemu-mips, the program built as a Linux one from the same objects): a
// pointer to void.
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

}   // namespace
