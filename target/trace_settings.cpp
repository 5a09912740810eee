// The trace event and trace mode settings (EV, TRC and the history window's
// menus): this target's probe has none, so both accept everything and do
// nothing.
#include "target/cpu_settings.h"

int CmdTraceEvent(void*, int, int, intptr_t) { return 1; }

int CmdTraceMode(void*, int, int, intptr_t) { return 1; }
