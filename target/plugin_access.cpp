// The plug-in's callbacks that act at once: target memory and registers,
// and the conversions between symbols, addresses and source positions. They
// run engine code on the caller's stack as the interface does (no yield, no
// console text), under an abort point of their own.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/task.h"
#include "program/modules.h"
#include "program/name_pool.h"
#include "program/symbols.h"
#include "target/memory_layer.h"
#include "target/plugin_bridge.h"
#include "target/plugin_internal.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

// Block transfers of the memory layer take at most this many bytes.
constexpr uint32_t kPieceSize = 4096;
// The most bytes the memory callbacks' u16 out-count holds.
constexpr uint32_t kMostCounted = 0xFFFF;
constexpr uint16_t kCp0Count = 32;

// Engine code outside the task, also when a notice from inside the task
// calls back: yields do nothing and errors become PendingErrorCode. The
// error word and a pending error of the caller come back afterwards; a new
// pending error stays for the interface to show.
class OutsideTask {
public:
    OutsideTask()
        : inTask_(EngineInTaskFlag)
        , error_(EngineErrorWord)
        , pending_(PendingErrorCode)
    {
        EngineInTaskFlag = 0;
        EngineErrorWord = 0;
        PendingErrorCode = 0;
    }
    ~OutsideTask()
    {
        EngineInTaskFlag = inTask_;
        EngineErrorWord = error_;
        if (PendingErrorCode == 0)
            PendingErrorCode = pending_;
    }
    OutsideTask(const OutsideTask&) = delete;
    OutsideTask& operator=(const OutsideTask&) = delete;

private:
    uint32_t inTask_;
    uint16_t error_, pending_;
};

// True when the work raised no engine error.
template <class Work> bool RunGuarded(Work work)
{
    OutsideTask outside;
    GuardedRegion(work);
    return EngineErrorWord == 0 && PendingErrorCode == 0;
}

// Moves count bytes in pieces; move(done, piece) is true when the piece was
// moved, and the first that is not ends the work. The bytes moved go to
// *moved; a count the interface's u16 cannot hold is refused whole. True
// when every byte was moved.
template <class Move> bool MoveInPieces(uint32_t count, uint16_t* moved, Move move)
{
    *moved = 0;
    if (count > kMostCounted)
        return false;
    uint32_t done = 0;
    const bool ok = RunGuarded([&] {
        while (done < count) {
            const uint16_t piece = static_cast<uint16_t>(std::min(count - done, kPieceSize));
            if (!move(done, piece) || EngineErrorWord != 0)
                return;
            done += piece;
        }
    });
    *moved = static_cast<uint16_t>(done);
    return ok && done == count;
}

// Memory is not reached while the target runs, nor while the run state
// still says it runs: the memory layer would pause and resume it inside
// the plug-in's own call, which would hear of both.
bool MemoryOutOfReach() { return TargetRunIndicator || (RunState & kRunRunning) != 0; }

// The register row a plug-in number names, -1 when none: 0..32 the rows R0
// to PC, 33 LO, 34 HI, 64..95 the CP0 register's row.
int RowOfRegister(uint16_t number)
{
    if (number < RUVARU_REGISTER_LO)
        return number;
    if (number == RUVARU_REGISTER_LO)
        return kRowLo;
    if (number == RUVARU_REGISTER_HI)
        return kRowHi;
    if (number < RUVARU_REGISTER_CP0 || number >= RUVARU_REGISTER_CP0 + kCp0Count)
        return -1;
    const uint32_t* word = &RegisterCache.cp0[number - RUVARU_REGISTER_CP0];
    for (int row = kFirstCp0Row; row < kRegisterRows; ++row)
        if (RegisterTable[row].low == word)
            return row;
    return -1;
}

// The nearest global symbol at or below the address, null when the address
// lies below them all.
const GlobalSymbol* SymbolAtOrBelow(uint32_t address)
{
    if (SymbolCount() == 0)
        return nullptr;
    const uint32_t position = FindSymbolIndexByAddr(std::min(address, HighestSymbolAddress));
    return position == 0 ? nullptr : SymbolByAddressIndex(position - 1);
}

}   // namespace

int PluginReadMemory(uint32_t address, uint32_t count, uint16_t* countRead, void* buffer)
{
    if (MemoryOutOfReach())
        return RUVARU_TARGET_RUNNING;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const bool ok = MoveInPieces(count, countRead, [&](uint32_t done, uint16_t piece) {
        return TryReadTargetBlock(bytes + done, address + done, piece) == 0;
    });
    return ok ? RUVARU_DONE : RUVARU_MEMORY_READ_FAILED;
}

int PluginWriteMemory(uint32_t address, uint32_t count, const void* buffer, uint16_t* countWritten)
{
    if (MemoryOutOfReach())
        return RUVARU_TARGET_RUNNING;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const bool ok = MoveInPieces(count, countWritten, [&](uint32_t done, uint16_t piece) {
        return WriteTargetBlock(bytes + done, address + done, piece) == 0;
    });
    if (!ok)
        return RUVARU_MEMORY_WRITE_FAILED;
    // The windows show the new bytes when the engine can take the request;
    // the write stands either way.
    SendPluginRequest(PluginRequestCode::kRefresh, 0);
    return RUVARU_DONE;
}

int PluginReadRegister(uint16_t number, uint32_t* value)
{
    if (TargetRunIndicator)
        return RUVARU_TARGET_RUNNING;
    if (number >= RUVARU_REGISTER_CP0 && number < RUVARU_REGISTER_CP0 + kCp0Count) {
        // Also the CP0 numbers without a row of their own.
        *value = RegisterCache.cp0[number - RUVARU_REGISTER_CP0];
        return RUVARU_DONE;
    }
    const int row = RowOfRegister(number);
    if (row < 0)
        return RUVARU_NO_SUCH_REGISTER;
    *value = *RegisterTable[row].low;
    return RUVARU_DONE;
}

int PluginWriteRegister(uint16_t number, uint32_t value)
{
    if (TargetRunIndicator)
        return RUVARU_TARGET_RUNNING;
    // A CP0 number without a row is never written back: refused, not lost.
    const int row = RowOfRegister(number);
    if (row < 0)
        return RUVARU_NO_SUCH_REGISTER;
    const RegisterDescriptor& r = RegisterTable[row];
    if (r.flags == kRegisterReadOnly)
        return RUVARU_REGISTER_WRITE_FAILED;
    *r.low = value;
    if (r.high)
        *r.high = (value & 0x80000000u) ? 0xFFFFFFFFu : 0;
    SendPluginRequest(row == kRowPc ? PluginRequestCode::kPcChanged : PluginRequestCode::kRefresh, 0);
    return RUVARU_DONE;
}

int PluginSymbolToAddress(const char* name, uint32_t* address)
{
    if (std::strlen(name) >= RUVARU_SYMBOL_NAME_SIZE)
        return RUVARU_NOT_FOUND;
    int found = 0;
    RunGuarded([&] { found = GetSymbolAddress(name, address); });
    return found ? RUVARU_DONE : RUVARU_NOT_FOUND;
}

int PluginAddressToSymbol(uint32_t address, char* name, uint32_t* offset)
{
    const GlobalSymbol* symbol = SymbolAtOrBelow(address);
    if (symbol == nullptr)
        return RUVARU_NOT_FOUND;
    GetNameText(symbol->name, name, RUVARU_SYMBOL_NAME_SIZE);
    *offset = address - symbol->address;
    return RUVARU_DONE;
}

int PluginSourceLocation(uint32_t address, char* file, char* function, uint16_t* line)
{
    uint32_t found = 0;
    const char* name = FindLineAtOrBefore(address, &found);
    if (name == nullptr)
        return RUVARU_NOT_FOUND;
    std::snprintf(file, RUVARU_FILE_NAME_SIZE, "%s", name);
    *line = static_cast<uint16_t>(found);
    // The compiler's '_' in front of a function's name is dropped; a name
    // without one is not taken for a function.
    char symbol[RUVARU_SYMBOL_NAME_SIZE] = "";
    if (const GlobalSymbol* s = SymbolAtOrBelow(address))
        GetNameText(s->name, symbol);
    std::snprintf(function, RUVARU_SYMBOL_NAME_SIZE, "%s", symbol[0] == '_' ? symbol + 1 : "");
    return RUVARU_DONE;
}
