// The debug-information store.
#pragma once

void DebugInfoStoreInit();   // once at engine start, after the options
