// The target's system-call service: a target program calls its entry with
// R1 = 0xFE00 + call number and R2 = the argument; an emulator break there
// stops it, run control hands the stop here, the call is served (console
// text, keys, host files) and its result goes into R2.
#pragma once

#include <cstdint>

// The address of the target's system-call entry; 0 while the service is off.
extern uint32_t SystemCallEntry;

constexpr uint32_t kSystemCallCode = 0xFE00;   // R1 & 0xFF00 of a call
// The call numbers, R1's low byte; 9 to 255 do nothing.
enum class SystemCallNumber : uint8_t {
    kPutc = 0,    // R2: a character
    kGetc = 1,    // R2 := the waiting key, 0 when none
    kPuts = 2,    // R2: a string's address
    kCreat = 3,   // R2: {name, mode}
    kOpen = 4,    // R2: {name, flags, mode}
    kClose = 5,   // R2: {handle}, -1 closes all
    kRead = 6,    // R2: {handle, buffer, count}
    kWrite = 7,   // R2: {handle, buffer, count}
    kLseek = 8,   // R2: {handle, offset, origin}
};

// Longest text read from the target: a printed string or a file name.
constexpr uint32_t kTargetTextSize = 4096;

// After each stop of a run: serves the call when the target stopped at the
// entry with a call in R1. 1 when the target is to run on, 0 when the stop
// stands (no call, a single step, or an enabled breakpoint at the entry).
int ServeSystemCall();
// Calls 3 to 8 on the parameter block at `block`; the result for R2.
uint32_t HostFileCall(SystemCallNumber number, uint32_t block);
// Closes every file the target opened and empties the table.
void CloseTargetFiles();

// A new entry with its emulator break (the old entry's break goes); false,
// with the emulator's refusal shown and the old entry kept, when the break
// cannot be set.
bool ChangeSystemCallEntry(uint32_t entry);
// The service off: the entry's break goes, breakpoints of the user at that
// address are set again, RunMode 0.
void SwitchSystemCallsOff();

// A key that the run's break check took while the service is on: kept for
// the target's next getc.
void KeepKeyForTarget(int key);

// SYSC, SYSC address, SYSC OFF at the parse cursor.
void CmdSystemCall();
