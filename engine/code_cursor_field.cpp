// The field of the disassembly row under the code cursor: the address, the
// instruction word, or the mnemonic with its operands.
#include <cstring>

#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/unassemble.h"

namespace {
constexpr uint16_t kMnemonicColumn = 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}   // namespace

int GetDisasmCursorField(char* out)
{
    out[0] = 0;
    const uint16_t row = CodePane.cursorRow;
    if (CodePane.paneMode != kPaneDisasm || CodePane.rowKind[row] != kRowInstruction) {
        EngineBeep();
        return 0;
    }
    char text[kUnassembleLineSize];
    FormatDisasmLine(CodePane.rowValue[row], text);
    const std::size_t length = std::strlen(text);
    std::size_t at = CodePane.cursorField;
    if (at >= length || text[at] == '?') {
        EngineBeep();
        return 0;
    }
    std::size_t n = 0;
    while (at < length && !IsBlank(text[at]))
        out[n++] = text[at++];
    if (CodePane.cursorField >= kMnemonicColumn) {
        out[n++] = ' ';
        // The operands without blanks and colour escapes, up to a comment.
        for (; at < length && text[at] != ';'; ++at) {
            const uint8_t c = static_cast<uint8_t>(text[at]);
            if (c == kColourSelect)
                ++at;
            else if (c != kColourRestore && !IsBlank(text[at]))
                out[n++] = text[at];
        }
    }
    out[n] = 0;
    return 1;
}
