// The system's message beep.
#pragma once

void SystemBeep();

// Counts beeps instead of sounding them (tests); false restores the sound.
void SetBeepCountingOnly(bool countOnly);
unsigned BeepCount();
