// The built-in command handlers, indexed by command code - 0xA0. A row
// whose handler is not built yet answers as a code without a command does.
#include "engine/interpreter.h"
#include "program/scopes.h"

const CommandHandler CommandHandlerTable[kCommandHandlerCount] = {
    CmdNotAvailable, // A0 A: handler not built yet
    CmdNotAvailable, // A1 BP: handler not built yet
    CmdPrompt,       // A2 PRMPT
    CmdNotAvailable, // A3 D DB DW DL DS DD DT: handler not built yet
    CmdSymbolList,   // A4 X
    CmdNotAvailable, // A5 S SB SW SL: handler not built yet
    CmdNotAvailable, // A6 F FB FW FL: handler not built yet
    CmdNotAvailable, // A7 G: handler not built yet
    CmdNotAvailable, // A8 H: handler not built yet
    CmdNotAvailable, // A9 K: handler not built yet
    CmdNotAvailable, // AA U: handler not built yet
    CmdNotAvailable, // AB M: handler not built yet
    CmdNotAvailable, // AC PI PIB PIW: handler not built yet
    CmdNotAvailable, // AD PO POB POW: handler not built yet
    CmdExit,         // AE EXIT (and Q)
    CmdNotAvailable, // AF L: handler not built yet
    CmdNotAvailable, // B0 E EB EW EL ES ED ET: handler not built yet
    CmdNotAvailable, // B1 T: handler not built yet
    CmdNotAvailable, // B2 C: handler not built yet
    CmdNotAvailable, // B3 R: handler not built yet
    CmdNotAvailable, // B4 OPTION: handler not built yet
    CmdHelp,         // B5 HELP
    CmdNotAvailable, // B6 !: command error
    CmdNotAvailable, // B7 -: command error
    CmdNotAvailable, // B8 no command
    CmdNotAvailable, // B9 ? VAL: handler not built yet
    CmdNotAvailable, // BA INS: handler not built yet
    CmdVersion,      // BB VER
    CmdNotAvailable, // BC no command
    CmdNotAvailable, // BD PROF: command error
    CmdNotAvailable, // BE no command
    CmdNotAvailable, // BF RESET: handler not built yet
    CmdNotAvailable, // C0 BH: handler not built yet
    CmdNotAvailable, // C1 RTM: command error
    CmdNotAvailable, // C2 TD: handler not built yet
    CmdNotAvailable, // C3 INIT: handler not built yet
    CmdNotAvailable, // C4 FS: command error
    CmdNotAvailable, // C5 %ZNW: command error
    CmdNotAvailable, // C6 RTC: command error
    CmdNotAvailable, // C7 FPU: handler not built yet
    CmdNotAvailable, // C8 UPUSH: handler not built yet
    CmdNotAvailable, // C9 UPOP: handler not built yet
    CmdNotAvailable, // CA UEND: handler not built yet
    CmdNotAvailable, // CB DEF #DEFINE: handler not built yet
    CmdRadix,        // CC N
    CmdNotAvailable, // CD BE BD BS BL BC: handler not built yet
    CmdNotAvailable, // CE WR: handler not built yet
    CmdNotAvailable, // CF RD: handler not built yet
    CmdNothing,      // D0 MEM
    CmdNotAvailable, // D1 no command
    CmdTime,         // D2 TIME
    CmdNotAvailable, // D3 V: handler not built yet
    CmdNotAvailable, // D4 no command
    CmdNotAvailable, // D5 P: handler not built yet
    CmdNotAvailable, // D6 W: handler not built yet
    CmdNotAvailable, // D7 Y: handler not built yet
    CmdNotAvailable, // D8 CP0: handler not built yet
    CmdNotAvailable, // D9 no command
    CmdNotAvailable, // DA TLB: handler not built yet
    CmdNotAvailable, // DB TS: handler not built yet
    CmdNotAvailable, // DC TG: handler not built yet
    CmdNotAvailable, // DD no command
    CmdNotAvailable, // DE no command
    CmdNotAvailable, // DF ESC: handler not built yet
    CmdNotAvailable, // E0 no command
    CmdNotAvailable, // E1 MAP: handler not built yet
    CmdNotAvailable, // E2 PATH: handler not built yet
    CmdNotAvailable, // E3 no command
    CmdNotAvailable, // E4 no command
    CmdNothing,      // E5 TRC
    CmdNothing,      // E6 EV
    CmdNotAvailable, // E7 SYSC: handler not built yet
    CmdNotAvailable, // E8 ROM: handler not built yet
    CmdNotAvailable, // E9 ENV: handler not built yet
    CmdNotAvailable, // EA NC: handler not built yet
    CmdNotAvailable, // EB CACHE: handler not built yet
    CmdNotAvailable, // EC ACCS: handler not built yet
    CmdNotAvailable, // ED no command
    CmdNotAvailable, // EE no command
    CmdNotAvailable, // EF Z: handler not built yet
    CmdNotAvailable, // F0 NROM: handler not built yet
    CmdNotAvailable, // F1 NROMD: handler not built yet
    CmdNotAvailable, // F2 NSBP: handler not built yet
    CmdNotAvailable, // F3 NSBPD: handler not built yet
    CmdNotAvailable, // F4 no command
    CmdNotAvailable, // F5 no command
    CmdNotAvailable, // F6 no command
    CmdNotAvailable, // F7 no command
    CmdNotAvailable, // F8 no command
    CmdNotAvailable, // F9 no command
    CmdNotAvailable, // FA no command
    CmdNotAvailable, // FB no command
    CmdNotAvailable, // FC no command
    CmdNotAvailable, // FD no command
    CmdNotAvailable, // FE no command
    CmdNotAvailable, // FF no command
};
