// The words shared between the engine task and the interface.
#include "engine/handover.h"

EngineInputMailboxRecord EngineInputMailbox = {};
KeyEvent EngineKeyEvent = {};
uint16_t EngineWaitState = 0;
uint16_t UiRequestCode = 0;
UiRequestArgsRecord UiRequestArgs = {};
uint16_t EngineMessageWord = 0;
char MessageBuffer[MessageBufferSize] = {};
uint16_t PendingErrorCode = 0;
uint16_t ErrorBoxMode = 0;
uint16_t SuppressNextBeep = 0;
uint16_t StatusPollHold = 0;
uint16_t LineScrollFlag = 0;
uint16_t FatalExitFlags = 0;
uint16_t EngineActionActive = 0;
CaretPosition EngineCaretPos = {0xFFFF, 0xFFFF};
CaretPosition CursorCell = {0, 0xFFFF};
InputPollTimer InputPoll = {0, 300, 0};
StatusPollTimer StatusPoll = {0, 1000};
PluginRequestRecord PluginRequest = {};
uint16_t TraceState = 0;
char TypedTextBuffer[TypedTextBufferSize] = {};
const char* TypedInputQueue = nullptr;
