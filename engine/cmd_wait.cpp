// WAIT [n]: waits n * 100 ms; a key ends the wait early.
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"

namespace {

constexpr std::uint32_t kRoundMs = 100;
constexpr std::uint32_t kRoundsWithoutArgument = 65535;
// Between key polls the engine sleeps briefly rather than spin.
constexpr std::uint32_t kPollSleepMs = 5;

std::uint32_t WaitRounds()
{
    char* text = CommandWords[0];
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '\0')
        return kRoundsWithoutArgument;
    ParseCursor = text;
    const std::uint32_t rounds = ParseDecimalArg();
    if (EngineErrorWord != 0) {
        EngineErrorWord = 0;   // an unreadable count only ends the wait
        return 0;
    }
    return rounds;
}

void DropPendingKeys()
{
    while (PollKey() != 0) { }
}

}   // namespace

void CmdWait()
{
    FlushCopyFile();   // the wait's first key poll may be a while away
    const std::uint32_t rounds = WaitRounds();
    const std::uint32_t start = GetTickCountMs();
    const std::uint64_t total = static_cast<std::uint64_t>(rounds) * kRoundMs;
    while (GetTickCountMs() - start < total) {
        const int key = PollKey();
        if (key == 0) {
            SleepMs(kPollSleepMs);
            continue;
        }
        if (key == kKeyEsc) {
            MacroBreakFlag = 2;
            CloseCommandInputFile();
            ConsoleListing = 1;
        }
        DropPendingKeys();
        return;
    }
}
