// Screen control words of the command language: HOME, LOCATE, CLS, BEL.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/textscreen.h"

namespace {

// A decimal argument word; 0 after an error (which stays in the error word).
std::uint32_t DecimalWord(char* word)
{
    if (word == nullptr)
        return 0;
    ParseCursor = word;
    return ParseDecimalArg();
}

// LocateCursor counts rows from the region's top and keeps the cursor
// inside it.
std::uint16_t Clip(std::uint32_t value) { return static_cast<std::uint16_t>(value < 0xFFFF ? value : 0xFFFF); }

}   // namespace

void CmdHome() { LocateCursor(0, 0); }

void CmdLocate()
{
    const std::uint32_t x = DecimalWord(CommandWords[0]);
    const std::uint32_t y = DecimalWord(WordCount > 1 ? CommandWords[1] : nullptr);
    if (EngineErrorWord != 0)
        return;
    LocateCursor(Clip(x), Clip(y));
    LocateSuppressEol = 1;
}

void CmdCls()
{
    for (std::uint16_t row = TextScreen.topRow; row < TextScreen.bottomRow; ++row) {
        ClearRowFrom(0, row);
    }
    LocateCursor(0, 0);
}

void CmdBell() { EngineBeep(); }
