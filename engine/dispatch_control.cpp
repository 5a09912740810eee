// The interpreter's control words (codes 0x82-0x9F), run on the word vector.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "resources/message_ids.h"

namespace {

void ControlWhile() { CmdWhileFor(0); }
void ControlFor() { CmdWhileFor(1); }
void ControlMlist()
{
    ConPutChar('\n');
    CmdMlist();
}
void ControlKill()
{
    if (InsideRunningBody())
        CommandAbort(kMessageKillInMacro);
    CmdKill(0);
}
void ControlEchoOff() { MacroEchoFlag = 0; }
void ControlEchoOn() { MacroEchoFlag = 1; }
void ControlComment() { }
void ControlListOn() { ConsoleListing = 1; }
void ControlListOff() { ConsoleListing = 0; }

using ControlWord = void (*)();

// Indexed by code - 0x82; null where a code has no keyword.
constexpr ControlWord kControlWords[0xA0 - 0x82] = {
    ControlWhile,      // 82 WHILE{
    CmdDoWhile,        // 83 DO{
    CmdRepeat,         // 84 REPEAT{
    CmdIf,             // 85 IF{
    CmdElse,           // 86 }ELSE{
    CmdElseIf,         // 87 }ELSEIF{
    ControlFor,        // 88 FOR{
    ControlKill,       // 89 KILL
    ControlMlist,      // 8A MLIST
    CmdBreak,          // 8B BREAK
    CmdSymbolAssign,   // 8C .
    nullptr,           // 8D
    nullptr,           // 8E
    CmdWait,           // 8F WAIT
    nullptr,           // 90
    nullptr,           // 91
    ControlEchoOff,    // 92 SALL
    ControlEchoOn,     // 93 LALL
    nullptr,           // 94
    CmdPrintf,         // 95 PRINTF, PF
    ControlComment,    // 96 *
    ControlListOn,     // 97 LIST
    ControlListOff,    // 98 NLIST
    CmdBell,           // 99 BEL
    CmdHome,           // 9A HOME
    CmdLocate,         // 9B LOCATE
    CmdCls,            // 9C CLS
    CmdCopyAppend,     // 9D >>
    CmdCopyNew,        // 9E >
    CmdCommandFile,    // 9F <
};

}   // namespace

bool RunControlWord(std::uint8_t code)
{
    const ControlWord word = kControlWords[code - kFirstControlCode];
    if (word == nullptr)
        return false;
    word();
    return true;
}
