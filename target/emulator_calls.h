// The call layer over the emulator interface library.
#pragma once

void EmuReset();   // resets the target CPU; a failure sets EngineErrorWord
