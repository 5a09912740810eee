// Stand-in entry points of the interpreter and the macro storage, weak so
// that the real ones replace them: just enough for the engine to start, read
// a line from the keys and quit.
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/macro.h"
#include "engine/task.h"

namespace {

constexpr uint16_t QuitCode = 0xFFFF;
constexpr int Enter = '\r';
constexpr int Backspace = '\b';

[[noreturn]] void QuitEngine()
{
    EngineInputMailbox.EngineKeyCode = 0;
    SaveHistoryState();
    CloseKeystrokeRecordFile();
    TaskParkLoop();
}

// Waits for one character; internal codes other than quit are dropped.
int WaitForCharacter()
{
    for (;;) {
        if (!WaitForGuiInput(WaitStateKey))
            continue;
        if (EngineInputMailbox.EngineKeyCode == QuitCode)
            QuitEngine();
        if (EngineInputMailbox.EngineKeyCode & 0xFF00) {
            EngineInputMailbox.EngineKeyCode = 0;
            continue;
        }
        if (EngineKeyEvent.character)
            return EngineKeyEvent.character;
    }
}

}  // namespace

__attribute__((weak)) void MacroStorageInit() {}

__attribute__((weak)) void ResetInterpreterAfterAbort() {}

__attribute__((weak)) void ExecuteInputLine() {}

__attribute__((weak)) void ReadNextCommandLine()
{
    std::size_t length = 0;
    for (;;) {
        int c = WaitForCharacter();
        if (c == Enter)
            break;
        if (c == Backspace) {
            if (length > 0) {
                --length;
                ConPutChar('\b');
            }
            continue;
        }
        if (length + 1 < kLineBufferSize) {
            InputLine[length++] = static_cast<char>(c);
            ConPutChar(c);
        }
    }
    InputLine[length] = '\0';
    ConPutChar('\n');
    std::memcpy(CommandBuffer, InputLine, length + 1);
    ParseCursor = CommandBuffer;
}
