// The text section of the history-state file: ten user key macro texts,
// then the 32 #define entries, each text followed by a NUL.
#include <cstring>

#include "engine/keyinput.h"
#include "engine/lineeditor.h"

namespace {

constexpr int kDefineEntryCount = 32;

// The evaluator has no #define table yet: the entries read are kept as they
// are, so that a save writes them back and nothing of the file is lost.
char HeldDefineTexts[kDefineEntryCount][kHistoryTextSectionSize];

// The text at texts[*position] into out (clipped to size - 1 characters).
// Returns 0 when the data end before its NUL.
int TakeText(const char* texts, int length, int* position, char* out, int size) {
  const void* nul = std::memchr(texts + *position, 0, length - *position);
  if (!nul) return 0;
  int textLength = static_cast<int>(static_cast<const char*>(nul) - (texts + *position));
  int kept = textLength < size - 1 ? textLength : size - 1;
  std::memcpy(out, texts + *position, kept);
  out[kept] = 0;
  *position += textLength + 1;
  return 1;
}

// Appends text and its NUL when it fits with `reserve` bytes left after it;
// otherwise an empty text. The section always stays loadable.
void PutText(char* texts, uint32_t size, uint32_t* used, const char* text, uint32_t reserve) {
  uint32_t length = static_cast<uint32_t>(std::strlen(text));
  if (*used + length + 1 + reserve > size) length = 0;
  std::memcpy(texts + *used, text, length);
  *used += length;
  texts[(*used)++] = 0;
}

}  // namespace

int ParseHistoryTexts(const char* texts, int length) {
  int position = 0;
  static char slots[kUserKeyMacroCount][kUserKeyMacroTextSize];
  for (auto& slot : slots) {
    slot[0] = 0;
    if (position < length && !TakeText(texts, length, &position, slot, sizeof slot)) return 0;
  }
  std::memcpy(UserKeyMacroSlots, slots, sizeof slots);
  for (auto& entry : HeldDefineTexts) {
    if (position >= length) break;
    if (!TakeText(texts, length, &position, entry, sizeof entry)) return 0;
  }
  return 1;
}

uint32_t BuildHistoryTexts(char* texts, uint32_t size) {
  uint32_t used = 0;
  uint32_t remaining = kUserKeyMacroCount + kDefineEntryCount;
  for (const auto& slot : UserKeyMacroSlots) PutText(texts, size, &used, slot, --remaining);
  bool free = false;  // the first free entry and all after it are empty
  for (const auto& entry : HeldDefineTexts) {
    free = free || entry[0] == 0;
    PutText(texts, size, &used, free ? "" : entry, --remaining);
  }
  return used;
}
