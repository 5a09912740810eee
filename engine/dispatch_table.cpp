// The built-in command handlers, indexed by command code - 0xA0. A row
// whose handler is not built yet answers as a code without a command does.
#include "engine/breakpoints.h"
#include "engine/code_events.h"
#include "engine/enter_commands.h"
#include "engine/exec.h"
#include "engine/interpreter.h"
#include "engine/memory_display.h"
#include "engine/unassemble.h"
#include "program/backtrace.h"
#include "program/evaluator.h"
#include "program/load_command.h"
#include "program/scopes.h"
#include "program/watch_list.h"
#include "target/cpu_settings.h"
#include "target/emu_breakpoints.h"
#include "target/flash_buffer.h"
#include "target/image_file.h"
#include "target/registers.h"
#include "target/run_control.h"
#include "target/system_call.h"
#include "target/trace_cache.h"

const CommandHandler CommandHandlerTable[kCommandHandlerCount] = {
    CmdAssemble,           // A0 A
    CmdBreakpoint,         // A1 BP
    CmdPrompt,             // A2 PRMPT
    CmdDump,               // A3 D DB DW DL DS DD DT
    CmdSymbolList,         // A4 X
    CmdSearch,             // A5 S SB SW SL
    CmdFill,               // A6 F FB FW FL
    CmdGo,                 // A7 G
    CmdCalculate,          // A8 H
    CmdPrintBacktrace,     // A9 K
    CmdUnassemble,         // AA U UX
    CmdMove,               // AB M
    CmdPortIn,             // AC PI PIB PIW
    CmdPortOut,            // AD PO POB POW
    CmdExit,               // AE EXIT (and Q)
    CmdLoad,               // AF L
    CmdEnter,              // B0 E EB EW EL ES ED ET
    CmdTrace,              // B1 T
    CmdCompare,            // B2 C
    CmdR,                  // B3 R
    CmdOption,             // B4 OPTION
    CmdHelp,               // B5 HELP
    CmdNotAvailable,       // B6 !: command error
    CmdNotAvailable,       // B7 -: command error
    CmdNotAvailable,       // B8 no command
    CmdPrintSymbols,       // B9 ? VAL
    CmdPrintCExpression,   // BA INS
    CmdVersion,            // BB VER
    CmdNotAvailable,       // BC no command
    CmdNotAvailable,       // BD PROF: command error
    CmdNotAvailable,       // BE no command
    CmdReset,              // BF RESET
    CmdBhCommand,          // C0 BH
    CmdNotAvailable,       // C1 RTM: command error
    CmdTraceDump,          // C2 TD
    CmdInit,               // C3 INIT
    CmdNotAvailable,       // C4 FS: command error
    CmdNotAvailable,       // C5 %ZNW: command error
    CmdNotAvailable,       // C6 RTC: command error
    CmdFpuCommand,         // C7 FPU
    CmdCodePush,           // C8 UPUSH
    CmdCodePop,            // C9 UPOP
    CmdCodeEnd,            // CA UEND
    CmdDefine,             // CB DEF #DEFINE
    CmdRadix,              // CC N
    CmdBreakControl,       // CD BE BD BS BL BC
    CmdWriteImage,         // CE WR
    CmdReadImage,          // CF RD
    CmdNothing,            // D0 MEM
    CmdNotAvailable,       // D1 no command
    CmdTime,               // D2 TIME
    CmdViewSource,         // D3 V
    CmdNotAvailable,       // D4 no command
    CmdStep,               // D5 P
    CmdWatchAdd,           // D6 W
    CmdWatchDelete,        // D7 Y
    CmdCp0,                // D8 CP0
    CmdNotAvailable,       // D9 no command
    CmdTlbCommand,         // DA TLB
    CmdTs,                 // DB TS
    CmdTg,                 // DC TG
    CmdNotAvailable,       // DD no command
    CmdNotAvailable,       // DE no command
    CmdEsc,                // DF ESC
    CmdNotAvailable,       // E0 no command
    CmdMap,                // E1 MAP
    CmdPath,               // E2 PATH
    CmdNotAvailable,       // E3 no command
    CmdNotAvailable,       // E4 no command
    CmdTrc,                // E5 TRC
    CmdEv,                 // E6 EV
    CmdSystemCall,         // E7 SYSC
    CmdRomCommand,         // E8 ROM
    CmdEnvCommand,         // E9 ENV
    CmdNc,                 // EA NC
    CmdCacheCommand,       // EB CACHE
    CmdAccsCommand,        // EC ACCS
    CmdNotAvailable,       // ED no command
    CmdNotAvailable,       // EE no command
    CmdFlash,              // EF Z (ZF)
    CmdNrom,               // F0 NROM
    CmdNromd,              // F1 NROMD
    CmdNsbp,               // F2 NSBP
    CmdNsbpd,              // F3 NSBPD
    CmdNotAvailable,       // F4 no command
    CmdNotAvailable,       // F5 no command
    CmdNotAvailable,       // F6 no command
    CmdNotAvailable,       // F7 no command
    CmdNotAvailable,       // F8 no command
    CmdNotAvailable,       // F9 no command
    CmdNotAvailable,       // FA no command
    CmdNotAvailable,       // FB no command
    CmdNotAvailable,       // FC no command
    CmdNotAvailable,       // FD no command
    CmdNotAvailable,       // FE no command
    CmdNotAvailable,       // FF no command
};
