// The user interface's state around the engine tick: the pending-error box,
// the status-bar message and key legend, and the clipboard paste buffer.
#pragma once

#include <cstdint>

extern uint16_t ErrorBoxCode;        // the PendingErrorCode whose box is up; 0 none
extern uint16_t ShownMessageWord;    // EngineMessageWord now shown, 0 = key legend shown
extern uint16_t LastStatusWord;      // message word or legend index last shown
extern uint16_t PendingLegendIndex;  // legend index waiting to be shown
extern int32_t StatusCountdown;      // ticks left for a message or a pending legend
extern uint16_t KeyBarIndex;         // key legend wanted: string 700 + (index & 0x3FFF)
extern char* PasteBuffer;            // pasted clipboard text while the engine types it

// The frame's status-bar message field; set by the frame that has one.
using StatusTextSink = void (*)(const char* sjisText, int displayKind);
extern StatusTextSink StatusBarText;
