// The interpreter's parse state, shared by every command handler.
#include "engine/interpreter.h"

char InputLine[kLineBufferSize];
std::uint8_t WordCount;
char* CommandWords[kMaxCommandWords + 1];
char WordTextArea[kLineBufferSize];
char CommandBuffer[kLineBufferSize];
char* ParseCursor = CommandBuffer;
std::uint16_t EngineErrorWord;
std::uint16_t LastErrorWord;
std::uint16_t SizeLetter = 'B';
std::uint16_t DefaultRadix = 16;
std::uint16_t CurrentCommandWord;
std::uint16_t PromptChar = '>';
std::uint16_t PendingBreakpointCommand;
