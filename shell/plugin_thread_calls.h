// The interface's side of the calls the plug-in makes from threads of its
// own: they wake the interface's thread through its event queue.
#pragma once

// Hands the bridge its waker; before the plug-in is loaded.
void CarryPluginCallsToTheInterface();
