// The start-up banner (also printed by VER): product name and version, and
// the copyright line, from the texts the shell takes from the program's
// version data, then the emulator's unit type.
#include "engine/console.h"
#include "engine/keyinput.h"
#include "engine/options.h"
#include "target/emu_breakpoints.h"

char BannerProductName[64] = "VELDRIN";
char BannerFileVersion[16];
char BannerCopyright[256];

void PrintBanner()
{
    ConsolePrintf("\n%s", BannerProductName);
    if (BannerFileVersion[0])
        ConsolePrintf("  Version %s", BannerFileVersion);
    if (BannerCopyright[0])
        ConsolePrintf("\n%s", BannerCopyright);
    ConPutChar('\n');
    PrintUnitType();
    PrintKeystrokeFileReport();
}
