// What the data windows' actions share: handing a text to the engine with
// an internal key, and showing an edit of the target's data everywhere.
#pragma once

#include <cstdint>

// The text goes to the engine's typed-text buffer (cut to its size) and the
// internal key is posted; the engine takes the text when it handles the key.
void HandTextToEngine(const char* text, uint16_t code);

// After a register or memory edit every open data window shows its values
// again, the inspect windows formatting their headers afresh: any of them
// may show what was changed.
void ShowTargetEdit();
