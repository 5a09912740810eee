// The value dialog of one register (dialog 110): the register window's
// change of a general or CP0 register line, and the edit that the FPU
// items share.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/interpreter.h"
#include "engine/option_table.h"
#include "platform/system/dialog_controls.h"
#include "resources/message_ids.h"
#include "target/register_internal.h"

namespace {

constexpr int kValueDialog = 110;
constexpr int16_t kValueDialogHelp = 77;
constexpr int16_t kValueLabelControl = 136;
constexpr int kValueEditLimit = 31;

// The value the dialog's OK read back, written once the dialog has ended.
uint64_t PendingRegisterValue = 0;

// The second STATUS row shows fields of STATUS; it changes STATUS.
int EditedRow(int row) { return row == kRowStatusFields ? kRowStatus : row; }

void FillRegisterEdit(void* window, int row)
{
    const RegisterDescriptor& r = RegisterTable[row];
    char text[24];
    if (RowIs64Bit(row))
        std::snprintf(text, sizeof text, "%08" PRIX32 "%08" PRIX32, *r.high, *r.low);
    else
        std::snprintf(text, sizeof text, "%08" PRIX32, *r.low);
    SetControlText(window, kValueEditControl, text);
}

int ReadRegisterEdit(void* window)
{
    char text[kValueEditLimit + 1];
    if (!ReadValueEdit(window, text, sizeof text))
        return 1;
    char* const saved = ParseCursor;
    ParseCursor = text;
    uint32_t high = 0, low = 0;
    ParseHex64(&high, &low);
    ParseCursor = saved;
    PendingRegisterValue = (uint64_t{high} << 32) | low;
    return 1;   // an error stays in EngineErrorWord and keeps the dialog open
}

}   // namespace

bool ReadValueEdit(void* window, char* text, std::size_t size)
{
    const int length = GetControlText(window, kValueEditControl, text, static_cast<int>(size));
    if (length < 0 || static_cast<std::size_t>(length) >= size) {
        EngineErrorWord = kMessageEditTooLong;
        return false;
    }
    return true;
}

int RunValueDialog(OptionCallback field, intptr_t item, const char* label)
{
    OptionDescriptor rows[] = {
        CallbackRow(nullptr, kValueEditControl, OptionType::kCallback, field, item),
        StaticRow(kValueLabelControl, label),
    };
    return RunOptDialog(kValueDialog, kValueDialogHelp, 2, rows);
}

int RegisterValueField(void* window, int mode, int row)
{
    if (mode == kModeFillField) {
        FillRegisterEdit(window, row);
        return 1;
    }
    return ReadRegisterEdit(window);
}

int RegisterValueDialog(int row)
{
    if (row < 0 || row >= kRegisterRows)
        return 0;
    row = EditedRow(row);
    const RegisterDescriptor& r = RegisterTable[row];
    if (r.flags == kRegisterReadOnly)
        return 0;
    char label[32];
    if (r.alias[0] != '\0')
        std::snprintf(label, sizeof label, "%s(%s)", r.name, r.alias);
    else
        std::snprintf(label, sizeof label, "%s", r.name);
    if (RunValueDialog(CmdRegister, row, label) != 1)
        return 1;   // cancelled: nothing to write
    SetRowValue(row, PendingRegisterValue);
    if (WriteBackRow(row) != 0)
        return 0;   // the working copy keeps the value; the next write-back tries again
    ReloadRow(row);
    return 1;
}
