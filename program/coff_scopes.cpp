// What the COFF and ECOFF symbol tables build alike: blocks as scope
// records (ten levels recorded, deeper ones counted), named addresses and
// global symbols, and the descriptor of a structure or enumeration.
#include <cstring>

#include "program/coff_internal.h"
#include "program/elf_reader.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"

CoffScopeState CoffScopes;
CoffDescriptor CoffBuilt;

namespace {

// The name handle that every block record carries.
constexpr NameHandle kBlockScopeName = 1;
// The bytes are numbered from 'u' at 0, so the count sits after the four type bytes and 'd'.
// CoffFunctionReturning writes 0 there.
constexpr uint32_t kParameterCountAt = 8;   // 'u' 0x80 0x83 <u32> 'd' <n>
// Room for the '_', the 256 name bytes that strncat may append, and the terminator.
constexpr uint32_t kNameSize = 258;

// Passes a new TypeId through. A 0 from the store means it is full and sets status 3.
uint32_t Stored(uint32_t type)
{
    if (type == 0)
        CoffFailed(3);
    return type;
}

}   // namespace

void BeginCoffScopes() { CoffScopes = {}; }

void BeginCoffBlock(uint32_t start)
{
    CoffScopeState& s = CoffScopes;
    // Levels from the tenth down are only counted, so EndCoffBlock still pairs each end with its
    // begin. ScopeCount after the add is the new record's number + 1.
    if (s.depth < kMaxRecordedBlocks) {
        ScopeRecord r{kScopeBlock, start, 0, 0, 0, kBlockScopeName, 0};
        if (CoffFailed(AddScopeRecord(&r) ? 3 : 0))
            return;
        s.blockRecords[s.depth] = ScopeCount();
    }
    ++s.depth;
}

uint32_t EndCoffBlock(uint32_t end, bool* body)
{
    CoffScopeState& s = CoffScopes;
    *body = false;
    if (s.depth == 0)
        return 0;
    *body = --s.depth == 0;
    // This level was only counted, so it has no record to size.
    if (s.depth >= kMaxRecordedBlocks)
        return 0;
    ScopeRecord* r = GetScopeRecord(s.blockRecords[s.depth] - 1);
    // Gives a size of 0x80 for a block at 0x400100 ending at 0x400180. An end at or below the
    // start gives 0.
    r->size = end > r->location ? end - r->location : 0;
    return s.blockRecords[s.depth];
}

// Patches the stored function descriptor in place. The count is capped at 255, and a count of zero
// leaves the descriptor as it is.
void CountCoffParameters()
{
    uint32_t length;
    auto* d = const_cast<uint8_t*>(TypeDescriptorBytes(CoffScopes.functionType, &length));
    uint16_t n = CoffScopes.parameters;
    if (n && d && length > kParameterCountAt && d[0] == kFunctionType)
        d[kParameterCountAt] = static_cast<uint8_t>(n > 255 ? 255 : n);
}

void DefineCoffStatic(const char* name, uint32_t type, uint32_t address, bool function)
{
    if (CoffScopes.depth == 0) {
        if (function)
            CloseScopeChain();
        else if (CoffFailed(EndScopeChain() ? 3 : 0))
            return;
    }
    CoffFailed(DefineScopeSymbol(kScopeAddress, type, address, name) ? 3 : 0);
}

void AddCoffGlobal(const char* name, uint32_t address, uint32_t type)
{
    if (!name[0])
        return;
    char stored[kNameSize] = "_";
    std::strncat(stored, name, kNameSize - 2);
    // When the name already has a symbol at the same address, only a nonzero type replaces its
    // type. At another address a second symbol is added.
    if (uint32_t n = FindSymbolByName(stored, 2)) {
        GlobalSymbol* s = GetSymbolRecord(n - 1);
        if (s->address == address) {
            if (type)
                s->type = type;
            return;
        }
    }
    CoffFailed(AddGlobalSymbol(stored, address, type) ? 3 : 0);
}

void DropEmptyUnit()
{
    // The unit is dropped only while it is still the newest record, that is, when nothing was
    // added after it.
    if (CoffScopes.unitRecord && ScopeCount() == CoffScopes.unitRecord) {
        RemoveNewestScopeRecord();
        CoffScopes.unitRecord = 0;
    }
}

// Only the length and count fields are reset. Stale bytes stay but lie past the new length.
void StartCoffDescriptor()
{
    CoffBuilt.length = 0;
    CoffBuilt.countOffset = 0;
    CoffBuilt.members = 0;
}

bool AppendCoffItem(const uint8_t* item, uint32_t length)
{
    CoffDescriptor& d = CoffBuilt;
    if (d.length + length > kCoffDescriptorSize)
        return !CoffFailed(2);
    std::memcpy(d.bytes + d.length, item, length);
    d.length += length;
    return true;
}

bool StoreCoffDescriptor(uint32_t type)
{
    CoffDescriptor& d = CoffBuilt;
    // The member count is written as two bytes in host order at the slot that the tag reserved.
    if (d.countOffset)
        std::memcpy(d.bytes + d.countOffset, &d.members, 2);
    return !CoffFailed(StoreTypeDescriptor(type - kFirstDescriptorType, d.bytes + d.length, d.bytes, 0));
}

uint32_t CoffPointerTo(uint32_t type)
{
    uint8_t d[7] = {kPointerType, kOrdinaryPointer, kTypeWord};
    std::memcpy(d + 3, &type, 4);
    return Stored(StoreNewTypeDescriptor(d, sizeof d));
}

uint32_t CoffFunctionReturning(uint32_t type)
{
    uint8_t d[9] = {kFunctionType, 0x80, kTypeWord, 0, 0, 0, 0, 'd', 0};
    std::memcpy(d + 3, &type, 4);
    return Stored(StoreNewTypeDescriptor(d, sizeof d));
}

// The 11 bytes hold the tag, the encoded size, kTypeWord and the four-byte type, which leaves the
// size at most five bytes.
uint32_t CoffArrayOf(uint32_t type, uint32_t bytes)
{
    uint8_t d[11] = {kArrayType};
    uint32_t n = 1 + EncodeBitSize(d + 1, bytes);
    d[n++] = kTypeWord;
    std::memcpy(d + n, &type, 4);
    return Stored(StoreNewTypeDescriptor(d, n + 4));
}

void StoreCoffTypedef(uint32_t* slot, uint32_t target)
{
    uint8_t d[5] = {kTypeWord};
    std::memcpy(d + 1, &target, 4);
    // A missing slot is status 2 and a full store is status 3.
    if (!slot || !StoreSlotDescriptor(slot, d, sizeof d))
        CoffFailed(slot ? 3 : 2);
}
