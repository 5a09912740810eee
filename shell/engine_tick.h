// The user interface's state around the engine tick: the pending-error box,
// the status-bar message and key legend, the hint timeout, the PC shown,
// the delayed return after a watch, and the clipboard paste buffer.
#pragma once

#include <cstdint>

extern uint16_t ErrorBoxCode;          // the PendingErrorCode whose box is up; 0 none
extern uint16_t ShownMessageWord;      // EngineMessageWord now shown, 0 = key legend shown
extern uint16_t LastStatusWord;        // message word or legend index last shown
extern uint16_t PendingLegendIndex;    // legend index waiting to be shown
extern int32_t StatusCountdown;        // ticks left for a message or a pending legend
extern uint16_t KeyBarIndex;           // key legend wanted: string kStringKeyLegendBase + (index & 0x3FFF)
extern int32_t HintTicks;              // ticks a hint has stood while the target runs
extern uint32_t LastShownPc;           // PC last written into the PC field
extern uint16_t LastWaitState;         // EngineWaitState when its bit 3 last changed
extern uint16_t WatchReturnKind;       // kind + 1 to activate again after a watch
extern int32_t WatchReturnCountdown;   // ticks before that
extern char* PasteBuffer;              // pasted clipboard text while the engine types it
// Set by the application's idle pass (its command enablers); the tick works
// only after it, so that the menus follow a change of the run state first.
extern uint16_t GuiIdleFlag;

// A good action ends the message an earlier refusal left in the status bar:
// the key legend stands there again.
void EndStatusMessage();

// After a resume: when what the engine waits for is done by the interface
// (a playback key poll, a status message to take), the engine goes on as
// soon as the interface has nothing else to do, not at the next tick.
void ResumeEngineWhenIdle();
// Whether a timer message to the tick window would resume the engine now.
bool TickWouldResume();
// While the tick window lives: a free run's stop that the emulator reports
// resumes the engine at once to see it, not at the next tick.
void ListenForTargetStops(bool listen);
