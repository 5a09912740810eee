/* The plug-in "ruvaru" of the plug-in fuzz target: it keeps the callback
   table the debugger hands it and passes every status notice on to the
   listener the target program gives it, which makes the calls. */
#include <stddef.h>

#include "target/plugin_interface.h"

#define EXPORT __attribute__((visibility("default")))

typedef void (*FuzzPluginListener)(uint16_t code);

static const RuvaruCallbacks* Table;
static FuzzPluginListener Listener;

EXPORT int NolInit(void* instance, uint32_t argument, const RuvaruCallbacks* table)
{
    (void)instance;
    (void)argument;
    Table = table;
    return 0;
}

EXPORT int NolExit(void)
{
    Table = NULL;
    return 0;
}

EXPORT int NolGetImpLvl(uint32_t first, uint32_t second, uint32_t third)
{
    (void)first;
    (void)second;
    (void)third;
    return 0;
}

EXPORT int NolNtcStsChg(uint16_t code)
{
    if (Listener)
        Listener(code);
    return 0;
}

/* The table NolInit took, and the listener of the notices from now on. */
EXPORT const RuvaruCallbacks* FuzzPluginListen(FuzzPluginListener listener)
{
    Listener = listener;
    return Table;
}
