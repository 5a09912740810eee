// The table of inlined blocks, filled by the DWARF reader beside their block
// scope records, and the lookups of a source step and of the code window.
#include "program/inlined_blocks.h"

#include <cstring>
#include <new>
#include <vector>

#include "program/modules.h"
#include "program/name_pool.h"
#include "program/scopes.h"

namespace {

std::vector<InlinedBlock> Blocks;   // in load order: an outer block before its inner ones

bool Holds(const InlinedBlock& b, uint32_t pc)
{
    if (pc < b.entry || pc >= b.end)
        return false;
    const ScopeRecord* r = b.scope < ScopeCount() ? GetScopeRecord(b.scope) : nullptr;
    return r && AddressInScope(pc, r->location, r->size);
}

// The lowest address of a scope's ranges.
uint32_t ScopeStart(const ScopeRecord* r)
{
    if (r->location != kRangeList)
        return r->location;
    uint32_t lowest = kNoAddress;
    RangeNode node;
    for (NameHandle h = r->size; const char* p = PooledText(h); h = node.next) {
        std::memcpy(&node, p, sizeof node);
        if (node.start < lowest)
            lowest = node.start;
    }
    return lowest;
}

// The newest block (number + 1) over the scope record, 0 none.
uint32_t BlockOfScope(uint32_t scope)
{
    for (uint32_t n = static_cast<uint32_t>(Blocks.size()); n > 0; --n)
        if (Blocks[n - 1].scope == scope)
            return n;
    return 0;
}

}   // namespace

int AddInlinedBlock(uint32_t entry, uint32_t end, uint32_t bodyEntry, uint32_t callLine, uint32_t enclosing)
{
    // The call is in the outer inlined body, else in the function itself.
    const uint32_t outer = BlockOfScope(enclosing);
    uint32_t caller = outer ? Blocks[outer - 1].bodyEntry : kNoAddress;
    if (!outer && enclosing < ScopeCount())
        caller = ScopeStart(GetScopeRecord(enclosing));
    try {
        Blocks.push_back({ScopeCount() - 1, entry, end, bodyEntry, callLine, outer, caller});
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

void ResetInlinedBlocks() { Blocks.clear(); }

uint32_t InlinedBlockAt(uint32_t pc)
{
    for (uint32_t n = static_cast<uint32_t>(Blocks.size()); n > 0; --n)
        if (Holds(Blocks[n - 1], pc))
            return n;
    return 0;
}

const InlinedBlock* GetInlinedBlock(uint32_t number)
{
    return number && number <= Blocks.size() ? &Blocks[number - 1] : nullptr;
}

bool InlinedBlockWithin(uint32_t number, uint32_t outer)
{
    for (; number; number = Blocks[number - 1].outer)
        if (number == outer)
            return true;
    return false;
}

uint32_t InlinedCallAt(uint32_t pc)
{
    uint32_t n = InlinedBlockAt(pc);
    // Blocks that begin at one address are calls entered together: the
    // PC stands at the outermost one's call.
    uint32_t call = 0;
    for (; n && Blocks[n - 1].entry == pc; n = Blocks[n - 1].outer)
        call = n;
    return call;
}

bool CallLinePlace(uint32_t number, LinePlace* place)
{
    const InlinedBlock* b = GetInlinedBlock(number);
    if (!b || b->callLine == 0 || !FindLinePlace(b->caller, place))
        return false;
    place->line = b->callLine;
    place->start = b->entry;
    place->statement = true;
    return true;
}

const char* CallLineAt(uint32_t pc, uint32_t* line)
{
    const InlinedBlock* b = GetInlinedBlock(InlinedCallAt(pc));
    uint32_t callerLine;
    const char* file = b && b->callLine ? FindLineAtOrBefore(b->caller, &callerLine) : nullptr;
    if (file)
        *line = b->callLine;
    return file;
}
