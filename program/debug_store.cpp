// The store's pages are created by the program loaders' store; until then
// start-up has nothing to allocate.
#include "program/debug_store.h"

void DebugInfoStoreInit()
{
}
