// Screen control words of the command language: HOME, LOCATE, CLS, BEL.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/textscreen.h"

namespace {

// A decimal argument word; 0 after an error (which stays in the error word).
std::uint32_t DecimalWord(char* word) {
  if (word == nullptr) return 0;
  ParseCursor = word;
  return ParseDecimalArg();
}

std::uint16_t RegionRow(std::uint32_t offset) {
  const std::uint32_t last = TextScreen.bottomRow > TextScreen.topRow
                                 ? TextScreen.bottomRow - 1u
                                 : TextScreen.topRow;
  const std::uint32_t row = TextScreen.topRow + offset;
  return static_cast<std::uint16_t>(row < last ? row : last);
}

}  // namespace

void CmdHome() {
  LocateCursor(0, TextScreen.topRow);
}

void CmdLocate() {
  const std::uint32_t x = DecimalWord(CommandWords[0]);
  const std::uint32_t y = DecimalWord(WordCount > 1 ? CommandWords[1] : nullptr);
  if (EngineErrorWord != 0) return;
  const std::uint32_t column = x < kScreenColumns ? x : kScreenColumns - 1u;
  LocateCursor(static_cast<std::uint16_t>(column), RegionRow(y));
  LocateSuppressEol = 1;
}

void CmdCls() {
  for (std::uint16_t row = TextScreen.topRow; row < TextScreen.bottomRow; ++row) {
    ClearRowFrom(0, row);
  }
  LocateCursor(0, TextScreen.topRow);
}

void CmdBell() {
  EngineBeep();
}
