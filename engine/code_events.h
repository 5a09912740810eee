// Code-window events and code-pane actions.
#pragma once

#include <cstdint>

// OPTION settings word: low four bits execution mode, bit 6 clear = display
// swap on, bit 7 forced break.
extern uint16_t CodeDisplayOptionBits;

void RefreshAfterAction();   // redraws the code pane and the command area
