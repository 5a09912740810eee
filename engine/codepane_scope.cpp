// The source file or the function that holds the PC, with its address
// range, for the code windows that fix themselves to one.
#include "engine/codepane_internal.h"
#include "engine/handover.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "target/registers.h"

namespace {

// The span given to the last symbol in address order, since no next symbol bounds it.
constexpr uint32_t kLastSymbolSpan = 1024;

int ModuleHolding(uint32_t pc, uint32_t* start, uint32_t* length)
{
    for (uint32_t n = 0; n < ModuleCount(); ++n) {
        const SourceModule* m = GetModuleRecord(n);
        // Modules without lines are skipped. The unsigned difference wraps for a PC below
        // lowAddress, so one compare tests both ends: with lowAddress 0x1000 and span 0xFF, 0x10FF
        // passes and 0x0FFF does not. The first module that matches wins.
        if (m->lineCount == 0 || pc - m->lowAddress > m->addressSpan)
            continue;
        GetNameText(m->name, MessageBuffer, MessageBufferSize);
        *start = m->lowAddress;
        *length = m->addressSpan + 1;
        return 1;
    }
    return 0;
}

// The function record's code: the size of the body scope that follows it.
uint32_t FunctionRecordSize(uint32_t record)
{
    // The body scope is the record right after the function. Its size counts only when it is a
    // block with a single location and not a range list. A 0 length makes FunctionHolding's final
    // test fail.
    if (record + 1 < ScopeCount()) {
        const ScopeRecord* body = GetScopeRecord(record + 1);
        if (body->kind == kScopeBlock && body->location != kRangeList)
            return body->size;
    }
    return 0;
}

int FunctionHolding(uint32_t pc, uint32_t* start, uint32_t* length)
{
    // Index position - 1 is the symbol that is used, and a position of 0 means there is none.
    const uint32_t position = FindSymbolIndexByAddr(pc);
    const uint32_t record = FindNearestFunctionRecord(pc);
    const GlobalSymbol* symbol = position ? SymbolByAddressIndex(position - 1) : nullptr;
    const ScopeRecord* scope = record ? GetScopeRecord(record) : nullptr;
    // The scope record wins when it starts above the symbol, being nearer to the PC, or when no
    // symbol exists.
    if (scope && (!symbol || scope->location > symbol->address)) {
        *start = scope->location;
        *length = FunctionRecordSize(record);
        ScopeRecordName(scope, MessageBuffer, MessageBufferSize);
    } else if (symbol) {
        *start = symbol->address;
        const bool last = position >= SymbolCount();
        *length = last ? kLastSymbolSpan : SymbolByAddressIndex(position)->address - symbol->address;
        GetNameText(symbol->name, MessageBuffer, MessageBufferSize);
    } else {
        return 0;
    }
    // The unsigned compare accepts only start <= pc < start + length, so a range of length 0 never
    // holds the PC.
    return pc - *start < *length ? 1 : 0;
}

}   // namespace

int GetPcScopeRange(int mode, uint32_t* start, uint32_t* length)
{
    const uint32_t pc = RegisterCache.low[kRowPc];
    // Mode 1 asks for the source module. Any other mode asks for the function.
    return mode == 1 ? ModuleHolding(pc, start, length) : FunctionHolding(pc, start, length);
}
