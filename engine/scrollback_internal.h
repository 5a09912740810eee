// Shared between the scroll-back ring's own files.
#pragma once

#include <cstdint>

uint8_t* ScrollBackNext(uint8_t* p);   // the next ring byte, with wrap-around
// Requests the command window's scroll position when it changed.
void UpdateCommandScrollPos();
