// The target environment: emulator initialisation, the configuration file,
// flash buffers, initial PC and SP, byte order.
#pragma once

// Mode 0 at engine start, 1 from the INIT command. Failures leave
// EngineErrorWord set.
void InitTargetEnvironment(int mode);
