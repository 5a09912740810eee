#include "platform/zxe4w32/emulator_command.h"

#include <strings.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace zxe4w32 {

// The commands (words in any case):
//   HELP                 the list below
//   VER                  library, unit and CPU
//   STAT                 run state, PC, cycle count, hardware id, byte order,
//                        trace recording, trace-full behaviour
//   TFULL [BREAK|RUN]    whether a full trace memory also stops the target
// and those the debugger's shortcut commands send (a number may follow the
// word at once):
//   NC                   the cache state: none is simulated
//   NROM [n]             the emulation ROM entries (or entry n)
//   NROMD [n]            the same with size, widths, byte order and writing
//   NSBP                 the emulator breakpoints
//   NSBPD                the same with their count and the word at each
namespace {
using Words = std::vector<std::string>;

bool Is(const std::string& word, const char* name) { return strcasecmp(word.c_str(), name) == 0; }

std::string Help(Emulator&, const Words&)
{
    return "HELP  VER  STAT  TFULL [BREAK|RUN]  NC  NROM [n]  NROMD [n]  NSBP  NSBPD";
}

std::string Version(Emulator& e, const Words&)
{
    return std::string("ZXE4W32 simulator 1.00, unit ") + e.UnitTypeText() + ", CPU VR4120";
}

std::string TraceFullText(const Emulator& e) { return e.traceFullBreaks ? "BREAK" : "RUN"; }

std::string Status(Emulator& e, const Words&)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "STATE=%s PC=%016" PRIX64 " CYCLES=%" PRIu64 " HWID=%u ENDIAN=%s TRACE=%s TFULL=%s",
                  e.Running() ? "RUN" : "STOP", e.machine.Pc(), e.machine.Cycles(), unsigned{e.hardwareId},
                  e.bigEndian ? "BIG" : "LITTLE", e.trace.Recording() ? "ON" : "OFF", TraceFullText(e).c_str());
    return text;
}

std::string TraceFull(Emulator& e, const Words& words)
{
    if (words.size() > 1) {
        if (Is(words[1], "BREAK"))
            e.traceFullBreaks = true;
        else if (Is(words[1], "RUN"))
            e.traceFullBreaks = false;
        else
            return "TFULL\x81"
                   "FBREAK\x82\xA9RUN\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";   // TFULL：BREAKかRUNを指定してください
    }
    return "TFULL=" + TraceFullText(e);
}

std::string NoCache(Emulator&, const Words&) { return "NC: no cache is simulated; memory is always coherent"; }

constexpr const char* kRomSizeTexts[] = {"512Kbit", "1Mbit",  "2Mbit",  "4Mbit",   "8Mbit",
                                         "16Mbit",  "32Mbit", "64Mbit", "128Mbit", "256Mbit"};

std::string RomLine(const ZxeRomEntry& r, bool detail)
{
    char text[160];
    int n = std::snprintf(text, sizeof text, "ROM%u START=%08X LENGTH=%08X %s", unsigned{r.romNumber},
                          unsigned{r.start}, unsigned{r.length}, r.length ? "ENABLE" : "DISABLE");
    if (detail)
        std::snprintf(text + n, sizeof text - n, " SIZE=%s ROM=%ubit BUS=%ubit %s %s",
                      r.sizeIndex < 10 ? kRomSizeTexts[r.sizeIndex] : "?", (r.type & 0x3F) ? 16u : 8u,
                      8u << (r.busWidth & 3), (r.type & 0x80) ? "LITTLE" : "BIG",
                      (r.type & 0x40) ? "WRITE" : "READONLY");
    return text;
}

// Every entry, or the one numbered by the second word.
std::string RomEntries(Emulator& e, const Words& words, bool detail)
{
    const EmulationRom& rom = e.board.Rom();
    unsigned first = 1, last = EmulationRom::kUnits;
    if (words.size() > 1) {
        first = last = static_cast<unsigned>(std::strtoul(words[1].c_str(), nullptr, 10));
        if (first < 1 || first > EmulationRom::kUnits)
            return std::string(detail ? "NROMD" : "NROM") +
                "\x81"
                "FROM" +
                words[1] + "\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81iROM1-ROM" +
                std::to_string(EmulationRom::kUnits) + "\x81j";   // NROM：ROM3はありません（ROM1-ROM2）
    }
    std::string reply;
    for (unsigned n = first; n <= last; ++n)
        reply += (n > first ? "\n" : "") + RomLine(rom.Entry(n - 1), detail);
    return reply;
}

std::string Rom(Emulator& e, const Words& words) { return RomEntries(e, words, false); }
std::string RomDetail(Emulator& e, const Words& words) { return RomEntries(e, words, true); }

std::string BreakpointList(Emulator& e, bool detail)
{
    const std::vector<uint64_t>& list = e.machine.Breakpoints();
    char text[64];
    if (detail)
        std::snprintf(text, sizeof text, "NSBPD: %zu of %u breakpoints", list.size(), kMaxEmulatorBreakpoints);
    else
        std::snprintf(text, sizeof text, "NSBP: %zu breakpoint%s", list.size(), list.size() == 1 ? "" : "s");
    std::string reply = text;
    for (uint64_t address : list) {
        std::snprintf(text, sizeof text, "\n %08X", static_cast<unsigned>(address));
        reply += text;
        uint8_t b[4] = {};
        if (detail && e.machine.ReadVirtual(address, b, 4) == vr4120::MemResult::kOk) {
            uint32_t word = e.bigEndian ? uint32_t{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3]
                                        : uint32_t{b[3]} << 24 | b[2] << 16 | b[1] << 8 | b[0];
            std::snprintf(text, sizeof text, " %08X", word);
            reply += text;
        }
    }
    return reply;
}

std::string Breakpoints(Emulator& e, const Words&) { return BreakpointList(e, false); }
std::string BreakpointDetail(Emulator& e, const Words&) { return BreakpointList(e, true); }

struct Command {
    const char* name;
    std::string (*run)(Emulator&, const Words&);
};

constexpr Command kCommands[] = {
    {"HELP", Help}, {"VER", Version},     {"STAT", Status},      {"TFULL", TraceFull},        {"NC", NoCache},
    {"NROM", Rom},  {"NROMD", RomDetail}, {"NSBP", Breakpoints}, {"NSBPD", BreakpointDetail},
};

// "nrom2" is "nrom 2": digits at the end of the first word are its argument.
void SplitTrailingNumber(Words& words)
{
    const size_t digits = words[0].find_last_not_of("0123456789") + 1;
    if (digits == 0 || digits == words[0].size())
        return;
    std::string number = words[0].substr(digits);
    words[0].resize(digits);
    words.insert(words.begin() + 1, number);
}
}   // namespace

std::string RunEmulatorCommand(Emulator& e, const std::string& line)
{
    Words words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.empty())
        return Help(e, words);
    SplitTrailingNumber(words);
    for (const Command& c : kCommands)
        if (Is(words[0], c.name))
            return c.run(e, words);
    // ｴﾐｭﾚｰﾀｺﾏﾝﾄﾞ"XYZ"はありません（HELPでｺﾏﾝﾄﾞの一覧を表示します）
    return "\xB4\xD0\xAD\xDA\xB0\xC0\xBA\xCF\xDD\xC4\xDE\"" + words[0] +
        "\"\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81iHELP\x82\xC5\xBA\xCF\xDD\xC4\xDE\x82\xCC\x88\xEA\x97"
        "\x97\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81j";
}

}   // namespace zxe4w32
