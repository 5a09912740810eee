// The interpreter's small built-ins: PRMPT, N, VER, EXIT, TIME, HELP, and the
// commands that are accepted and do nothing.
#include <chrono>
#include <ctime>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/macro.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "target/flash_buffer.h"

namespace {

// Request code that EXIT stores in UiRequestCode before it yields to the GUI.
constexpr std::uint16_t kRequestCloseFrame = 100;
// Request code for HELP; the topic number goes with it in UiRequestArgs.a1.
constexpr std::uint16_t kRequestHelp = 14;

// Lap state for TIME: the first TIME, and any TIME whose argument matches CLR, restarts the lap at
// the current tick.
bool LapStarted = false;
std::uint32_t LapStartTick = 0;

}   // namespace

void CmdPrompt()
{
    SkipBlanksAtCursor();
    // Only a character above space becomes the prompt, so an empty or blank argument keeps the
    // current one.
    const auto c = static_cast<unsigned char>(*ParseCursor);
    if (c > ' ')
        PromptChar = c;
}

void CmdRadix()
{
    const std::uint32_t radix = ParseDecimalArg();
    // A parse error or any radix other than 10 or 16 shows the message and leaves DefaultRadix
    // unchanged.
    if (EngineErrorWord != 0 || (radix != 16 && radix != 10)) {
        ShowError(kMessageBadData);
        return;
    }
    DefaultRadix = static_cast<std::uint16_t>(radix);
    RequestScreenRefresh();
    PostKeyModifierState();
}

void CmdVersion() { PrintBanner(); }

void CmdExit()
{
    FlushFlashBuffer(kFlushKeep);
    UiRequestCode = kRequestCloseFrame;
    YieldToGui();
}

void CmdTime()
{
    SkipBlanksAtCursor();
    const std::uint32_t now = GetTickCountMs();
    // MatchKeyword returning 0 is taken as a match for CLR, which restarts the lap just as the
    // first TIME does.
    if (!LapStarted || MatchKeyword("CLR") == 0) {
        LapStarted = true;
        LapStartTick = now;
    }
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    // The millisecond part is the epoch count in milliseconds modulo 1000, printed after the local
    // seconds.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // Unsigned subtraction gives the right difference even after the tick count wraps; a lap of
    // 12345 ms prints as 12.345 sec.
    const std::uint32_t lap = now - LapStartTick;
    ConsolePrintf("\n%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
    ConsolePrintf("  (LapTime= %d.%03d sec)", lap / 1000, lap % 1000);
}

void CmdHelp()
{
    SkipBlanksAtCursor();
    std::uint16_t topic = 0;
    unsigned length = 0;
    if (*ParseCursor != '\0') {
        const int entry = FindKeywordEntry(ParseCursor, &length);
        if (entry >= 0) {
            const char* body = MacroEntryBody(static_cast<unsigned>(entry));
            // Only a command-code body gives a topic, its first byte minus 128 (a first byte of
            // 133 gives topic 5); otherwise the topic stays 0.
            if (IsCommandCodeBody(body))
                topic = static_cast<std::uint8_t>(body[0]) - 128;
        }
    }
    UiRequestArgs.a1 = topic;
    UiRequestCode = kRequestHelp;
    YieldToGui();
}

void CmdNothing() { }
