// FPU: the floating-point registers and FCR31 in single or double view,
// available while the register window's FPU option is on.
#include <cstdio>
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_display.h"
#include "engine/option_table.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "platform/system/dialog_controls.h"
#include "resources/message_ids.h"
#include "target/register_internal.h"

namespace {

// 0x04000000 is bit 26; FrSet reads it from cp0[12] as the FR bit that decides the register
// layout.
constexpr uint32_t kStatusFr = 0x04000000;
// FCR31 takes item number -1 beside F0-F31; ParseFpuItem uses -2 for no item.
constexpr int kFcr31Item = -1;

bool FrSet() { return (RegisterCache.cp0[12] & kStatusFr) != 0; }

bool DoubleView() { return (RegisterWindowFlags & kRegisterFlagDouble) != 0; }

// With FR clear the double view pairs even and odd registers.
bool PairedView() { return DoubleView() && !FrSet(); }

// high supplies the upper 32 bits; memcpy reinterprets the bits without breaking aliasing rules.
double AsDouble(uint32_t low, uint32_t high)
{
    const uint64_t bits = (uint64_t{high} << 32) | low;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void FromDouble(double d, uint32_t* low, uint32_t* high)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    *low = static_cast<uint32_t>(bits);
    *high = static_cast<uint32_t>(bits >> 32);
}

// With FR set each register's two words form its double; in the paired view the even register
// gives the low word and the odd one the high word, so F2 and F3 (2 = 3 & ~1, 3 = 2 | 1) both show
// the same pair; otherwise the low word is read as a float.
double RegisterValue(int n)
{
    auto& f = RegisterCache.fgr;
    if (FrSet())
        return AsDouble(f[n][0], f[n][1]);
    if (PairedView())
        return AsDouble(f[n & ~1][0], f[n | 1][0]);
    float single;
    std::memcpy(&single, &f[n][0], sizeof single);
    return single;
}

void StoreRegisterValue(int n, double value)
{
    auto& f = RegisterCache.fgr;
    if (FrSet()) {
        FromDouble(value, &f[n][0], &f[n][1]);
    } else if (PairedView()) {
        FromDouble(value, &f[n & ~1][0], &f[n | 1][0]);
    } else {
        const float single = static_cast<float>(value);
        std::memcpy(&f[n][0], &single, sizeof single);
    }
}

// Five bits from lowBit + 4 down to lowBit, each printed as kLetters[bit - lowBit] when set: for
// lowBit 12, bit 16 prints 'V' and bit 12 prints 'I', '_' where clear.
void PrintGroup(uint32_t value, int lowBit)
{
    static const char kLetters[] = "IUOZV";
    for (int bit = lowBit + 4; bit >= lowBit; --bit)
        ConPutChar((value >> bit) & 1 ? kLetters[bit - lowBit] : '_');
    ConPutChar(' ');
}

void PrintFcr31()
{
    const uint32_t v = RegisterCache.fcr31;
    ConPuts(EngineInTaskFlag ? " FCR31 =" : " FCR31");
    ConsolePrintf(" %08lX  FS:%d C:%d %c", v, (v >> 24) & 1, (v >> 23) & 1, (v >> 17) & 1 ? 'E' : '_');
    PrintGroup(v, 12);
    PrintGroup(v, 7);
    PrintGroup(v, 2);
    ConsolePrintf("RM=%d%d", (v >> 1) & 1, v & 1);
}

// A register's value as the command, the window and the dialog show it:
// a double view to 15 places, a single one to 6.
void FormatRegisterValue(int n, char* text)
{
    FormatRealValue(RegisterValue(n), text, FrSet() || PairedView() ? 15 : 6);
}

void PrintFpuRegister(int n)
{
    char text[40];
    FormatRegisterValue(n, text);
    ConsolePrintf(EngineInTaskFlag ? " F%-2d= %s" : " F%-2d %s", n, text);
}

void PrintItem(int item)
{
    if (item == kFcr31Item)
        PrintFcr31();
    else
        PrintFpuRegister(item);
    ConPuts("   ");
}

void PrintFpuListing()
{
    // The paired view lists only the even registers, one per line, 16 in all; otherwise 32
    // registers four to a line, both after FCR31 on its own line.
    const bool paired = PairedView();
    const int step = paired ? 2 : 1;
    ConPutChar('\n');
    PrintItem(kFcr31Item);
    for (int n = 0, shown = 0; n < 32; n += step, ++shown) {
        if (paired || shown % 4 == 0)
            ConPutChar('\n');
        PrintItem(n);
    }
}

// F<n> or FCR31 at the cursor; -2 when neither follows.
int ParseFpuItem()
{
    SkipBlanksAtCursor();
    if (*ParseCursor != 'F' && *ParseCursor != 'f')
        return -2;
    // FCR31 is tried first so its F is not read as a register prefix; MatchRegisterName needs a
    // non-identifier character after the name.
    if (MatchRegisterName("FCR31", ParseCursor)) {
        ParseCursor += 5;
        return kFcr31Item;
    }
    ++ParseCursor;
    uint32_t n = 0, digits = 0;
    // At most three digits are read; any number above 31, such as F32, sets the error word and
    // yields no item.
    for (; IsDigit(static_cast<unsigned char>(*ParseCursor)) && digits < 3; ++ParseCursor, ++digits)
        n = n * 10 + static_cast<uint32_t>(*ParseCursor - '0');
    if (digits == 0 || n > 31) {
        EngineErrorWord = 1;
        return -2;
    }
    return static_cast<int>(n);
}

// The value of an item at the parse cursor: FCR31 hexadecimal, a register
// a floating-point number. False, with EngineErrorWord set, when it is bad.
struct FpuValue {
    uint32_t fcr31;
    double real;
};
// Success is judged by EngineErrorWord alone, so the word must be 0 on entry for a good value to
// count.
bool ParseItemValue(int item, FpuValue* value)
{
    if (item == kFcr31Item) {
        uint32_t high = 0;
        ParseHex64(&high, &value->fcr31);
    } else {
        ParseFloatArg(&value->real);
    }
    return EngineErrorWord == 0;
}

void StoreItemValue(int item, const FpuValue& value)
{
    if (item == kFcr31Item)
        RegisterCache.fcr31 = value.fcr31;
    else
        StoreRegisterValue(item, value.real);
    // Both calls have empty bodies, so the change lives only in RegisterCache.
    StoreFpuRegistersStub();
    LoadFpuRegistersStub();
}

void StoreItem(int item)
{
    FpuValue value{};
    if (!ParseItemValue(item, &value))
        return;
    StoreItemValue(item, value);
    RequestScreenRefresh();
}

// The dialog's value, stored once its OK ended it.
FpuValue PendingFpuValue{};

int FpuField(void* window, int mode, int item)
{
    char text[32];
    if (mode == kModeFillField) {
        if (item == kFcr31Item)
            std::snprintf(text, sizeof text, "%08X", RegisterCache.fcr31);
        else
            FormatRegisterValue(item, text);
        SetControlText(window, kValueEditControl, text);
        return 1;
    }
    // The edit's text is parsed with ParseCursor pointed at it and restored afterwards; leftover
    // text after the value is an error, and a good value waits in PendingFpuValue until FpuDialog
    // stores it.
    if (!ReadValueEdit(window, text, sizeof text))
        return 1;
    char* const saved = ParseCursor;
    ParseCursor = text;
    ParseItemValue(item, &PendingFpuValue);
    SkipBlanksAtCursor();
    if (EngineErrorWord == 0 && *ParseCursor != '\0')
        EngineErrorWord = 1;
    ParseCursor = saved;
    return 1;   // an error stays in EngineErrorWord and keeps the dialog open
}

int FpuDialog(int item)
{
    char label[16];
    if (item == kFcr31Item)
        std::snprintf(label, sizeof label, "FCR31");
    else
        std::snprintf(label, sizeof label, "F%-2d ", item);
    // Only a dialog ending with 1 stores the pending value; FpuDialog answers 1 either way.
    if (RunValueDialog(CmdFpu, item, label) == 1)
        StoreItemValue(item, PendingFpuValue);
    return 1;
}

void FpuCommandLine()
{
    const uint16_t savedFlags = RegisterWindowFlags;
    SkipBlanksAtCursor();
    // A lone D or S switches the double view for this command only, the saved flags coming back at
    // the end: "D F2" shows F2 as a double, but in "DF2" the D is not a view letter.
    const char view = static_cast<char>(*ParseCursor & ~0x20);
    if ((view == 'D' || view == 'S') && !IsCIdentChar(static_cast<unsigned char>(ParseCursor[1]))) {
        RegisterWindowFlags = view == 'D' ? (savedFlags | kRegisterFlagDouble) : (savedFlags & ~kRegisterFlagDouble);
        ++ParseCursor;
    }
    LoadFpuRegistersStub();
    const int item = ParseFpuItem();
    SkipBlanksAtCursor();
    if (EngineErrorWord == 0) {
        // An item followed by '=' is stored, no item lists everything, and an item alone prints
        // just its own line.
        if (item != -2 && *ParseCursor == '=') {
            ++ParseCursor;
            StoreItem(item);
        } else if (item == -2) {
            PrintFpuListing();
        } else {
            ConPutChar('\n');
            PrintItem(item);
        }
    }
    RegisterWindowFlags = savedFlags;
}

}   // namespace

void LoadFpuRegistersStub() { }
void StoreFpuRegistersStub() { }

int CmdFpu(void* context, int id, int mode, intptr_t argument)
{
    switch (mode) {
    case kModeCommand:
        FpuCommandLine();
        return EngineErrorWord;
    case kModePrint:
        PrintItem(static_cast<int>(argument));
        return 0;
    case kModeCache:
        // The two counts differ by 16, the odd registers that the paired view leaves out.
        return PairedView() ? 18 : 34;
    case kModeDialog:
        return FpuDialog(static_cast<int>(argument));
    case kModeFillField:
    case kModeReadField:
        return FpuField(context, mode, static_cast<int>(argument));
    default:
        return 1;
    }
}

void CmdFpuCommand()
{
    // FPU works only with the register window's FPU option on; a nonzero error word after the
    // command is shown as bad data.
    if (!(RegisterWindowFlags & kRegisterFlagFpu)) {
        CmdNotAvailable();
        return;
    }
    CmdFpu(nullptr, 0, kModeCommand, 0);
    if (EngineErrorWord != 0)
        ShowError(kMessageBadData);
}
