// Symbol completion for the line editor's H list. The names come from the
// debug-information store's global symbols; while the engine holds no
// symbol store there is nothing to complete.
#include "engine/lineeditor.h"

int SymbolCompletionSearch(const char* pattern, char* out, int forward) {
  return 0;
}
