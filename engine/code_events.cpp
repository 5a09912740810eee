// With no code pane contents yet, a refresh has nothing to redraw.
#include "engine/code_events.h"

uint16_t CodeDisplayOptionBits = 0x40;

void RefreshAfterAction()
{
}
