// FPU: the floating-point registers and FCR31 in single or double view,
// available while the register window's FPU option is on.
#include <cstdio>
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "target/register_internal.h"

namespace {

constexpr uint32_t kStatusFr = 0x04000000;
constexpr int kFcr31Item = -1;

bool FrSet()
{
    return (RegisterCache.cp0[12] & kStatusFr) != 0;
}

bool DoubleView()
{
    return (RegisterWindowFlags & kRegisterFlagDouble) != 0;
}

// With FR clear the double view pairs even and odd registers.
bool PairedView()
{
    return DoubleView() && !FrSet();
}

// The exchange with the target: nothing to do on this target.
void FpuStoreHook() {}
void FpuLoadHook() {}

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

void PrintFpuRegister(int n)
{
    char text[40];
    std::snprintf(text, sizeof text, (FrSet() || PairedView()) ? "%.16g" : "%.8g", RegisterValue(n));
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
    if (MatchRegisterName("FCR31", ParseCursor)) {
        ParseCursor += 5;
        return kFcr31Item;
    }
    ++ParseCursor;
    uint32_t n = 0, digits = 0;
    for (; IsDigit(static_cast<unsigned char>(*ParseCursor)) && digits < 3; ++ParseCursor, ++digits)
        n = n * 10 + static_cast<uint32_t>(*ParseCursor - '0');
    if (digits == 0 || n > 31) {
        EngineErrorWord = 1;
        return -2;
    }
    return static_cast<int>(n);
}

void StoreItem(int item)
{
    if (item == kFcr31Item) {
        uint64_t value = 0;
        if (ParseHex64(&ParseCursor, &value) != 0)
            return;
        RegisterCache.fcr31 = static_cast<uint32_t>(value);
    } else {
        double value = 0;
        ParseFloatArg(&value);
        if (EngineErrorWord != 0)
            return;
        StoreRegisterValue(item, value);
    }
    FpuStoreHook();
    FpuLoadHook();
    RequestScreenRefresh();
}

void FpuCommandLine()
{
    const uint16_t savedFlags = RegisterWindowFlags;
    SkipBlanksAtCursor();
    const char view = static_cast<char>(*ParseCursor & ~0x20);
    if ((view == 'D' || view == 'S') && !IsCIdentChar(static_cast<unsigned char>(ParseCursor[1]))) {
        RegisterWindowFlags = view == 'D' ? (savedFlags | kRegisterFlagDouble)
                                          : (savedFlags & ~kRegisterFlagDouble);
        ++ParseCursor;
    }
    FpuLoadHook();
    const int item = ParseFpuItem();
    SkipBlanksAtCursor();
    if (EngineErrorWord == 0) {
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

}  // namespace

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
        return PairedView() ? 18 : 34;
    case kModeDialog:
        return kNoValueDialog;
    default:
        return 1;
    }
}

void CmdFpuCommand()
{
    if (!(RegisterWindowFlags & kRegisterFlagFpu)) {
        CmdNotAvailable();
        return;
    }
    CmdFpu(nullptr, 0, kModeCommand, 0);
    if (EngineErrorWord != 0)
        ShowError(1);
}
