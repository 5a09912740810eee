// ECOFF type definitions: a structure or union read in two passes over its
// members (their types, then their names and places), an enumeration in
// one; a definition met inside another is read after it. Typedefs.
#include <cstring>

#include "program/coff_internal.h"
#include "program/elf_reader.h"
#include "program/types.h"
#include "target/memory_layer.h"

namespace {

constexpr int kMaxDeferred = 32;
constexpr uint8_t kMemberCountCode = 0x85;
constexpr uint32_t kWordBits = 32;

enum class DefinitionMode : uint8_t {
    kNone,
    kStarted,        // no member yet: the first decides
    kMemberTypes,    // a structure's first pass
    kMemberPlaces,   // its second pass
    kEnumerators,
};

struct Definition {
    uint32_t index;   // the local index of its symbol
    uint32_t size;    // in bytes
    uint32_t type;
    char name[256];
};

struct DefinitionState {
    DefinitionMode mode;
    Definition current;
    uint32_t deferred[kMaxDeferred];   // definitions met inside one being read
    int deferredCount, deferredNext;
    bool readingDeferred;
    uint32_t resumeAt;   // after the outermost definition
};
DefinitionState Defs;

void AppendName(const char* name, uint8_t* item, uint32_t* n)
{
    item[(*n)++] = kNameItem;
    *n += EncodeCountedName(item + *n, name);
}

// The first member decides: one with a type makes a structure, one
// without an enumeration.
bool Begin(bool structure)
{
    Definition& d = Defs.current;
    uint32_t* slot = EcoffSymbolSlot(d.index);
    d.type = slot ? SlotTypeId(slot) : 0;
    if (CoffFailed(slot ? (d.type ? 0 : 3) : 2))
        return false;
    StartCoffDescriptor();
    uint8_t head[1 + 5 + 3 + 1 + 256];
    uint32_t n = 0;
    if (structure) {
        head[n++] = kStructType;
        n += EncodeBitSize(head + n, d.size);
        head[n++] = kMemberCountCode;
        CoffBuilt.countOffset = n;
        head[n++] = 0;
        head[n++] = 0;
    } else {
        head[n++] = kEnumType;
    }
    AppendName(d.name, head, &n);
    Defs.mode = structure ? DefinitionMode::kMemberTypes : DefinitionMode::kEnumerators;
    return AppendCoffItem(head, n);
}

// A member's place: a byte offset, or a bit field at its bit offset.
uint32_t PutPlace(const EcoffSymbol& s, uint8_t* out)
{
    if (s.sc != EcoffStorageClass::kBits)
        return EncodeDescriptorNumber(out, s.value / 8);
    const uint32_t width = EcoffReadAux(s.index + 1);
    const uint32_t offset = s.value >= kWordBits ? (s.value / 8) & ~3u : 0;
    const uint32_t bit = s.value >= kWordBits ? s.value & (kWordBits - 1) : s.value;
    const uint32_t used = bit + width;
    return EncodeBitField(out, offset, width, TargetLittleEndian ? bit : used < kWordBits ? kWordBits - used : 0);
}

void AddMember(const EcoffSymbol& s, const char* name)
{
    if (Defs.mode == DefinitionMode::kNone)
        return;
    if (Defs.mode == DefinitionMode::kStarted && !Begin(s.index != kNoAuxIndex))
        return;
    uint8_t item[5 + 1 + 256 + 8];
    uint32_t n = 0;
    if (Defs.mode == DefinitionMode::kMemberTypes) {
        uint32_t type = EcoffAuxType(s.index);
        if (CoffStatus)
            return;
        type = type ? type : 0x82;
        item[n++] = kTypeWord;
        std::memcpy(item + n, &type, 4);
        if (AppendCoffItem(item, n + 4))
            ++CoffBuilt.members;
        return;
    }
    AppendName(name, item, &n);
    n += Defs.mode == DefinitionMode::kMemberPlaces ? PutPlace(s, item + n) : EncodeDescriptorNumber(item + n, s.value);
    AppendCoffItem(item, n);
}

// A definition starts, or, met inside the one being read, waits for it.
uint32_t StartDefinition(const EcoffSymbol& s, uint32_t i, const char* name)
{
    if (s.index <= i) {
        CoffFailed(2);   // its end lies before it
        return i + 1;
    }
    if (Defs.mode != DefinitionMode::kNone) {
        if (Defs.mode != DefinitionMode::kMemberPlaces) {   // the first pass queues it
            if (Defs.deferredCount == kMaxDeferred)
                CoffFailed(2);
            else
                Defs.deferred[Defs.deferredCount++] = i;
        }
        return s.index;
    }
    Definition& d = Defs.current;
    d.index = i;
    d.size = s.value;
    d.type = 0;
    std::strncpy(d.name, name, sizeof d.name - 1);
    d.name[sizeof d.name - 1] = 0;
    Defs.mode = DefinitionMode::kStarted;
    if (!Defs.readingDeferred)
        Defs.resumeAt = s.index;
    return i + 1;
}

uint32_t EndDefinition(uint32_t i)
{
    DefinitionState& t = Defs;
    switch (t.mode) {
    case DefinitionMode::kStarted:   // a structure without members
        if (!Begin(true))
            return i + 1;
        break;
    case DefinitionMode::kMemberTypes:
        t.mode = DefinitionMode::kMemberPlaces;
        return t.current.index + 1;
    default:
        break;
    }
    StoreCoffDescriptor(t.current.type);
    t.mode = DefinitionMode::kNone;
    if (t.deferredNext < t.deferredCount) {
        t.readingDeferred = true;
        return t.deferred[t.deferredNext++];
    }
    t.readingDeferred = false;
    t.deferredCount = t.deferredNext = 0;
    return t.resumeAt;
}

void ReadTypedef(const EcoffSymbol& s, uint32_t i)
{
    uint32_t target = EcoffAuxType(s.index);
    if (!CoffStatus)
        StoreCoffTypedef(EcoffSymbolSlot(i), target);
}

}   // namespace

bool EcoffDefining() { return Defs.mode != DefinitionMode::kNone; }

void ResetEcoffDefinitions() { Defs = {}; }

uint32_t ReadEcoffTypeSymbol(const EcoffSymbol& s, uint32_t i, const char* name)
{
    switch (s.st) {
    case EcoffSymbolType::kTypedef:
        ReadTypedef(s, i);
        return i + 1;
    case EcoffSymbolType::kMember:
        AddMember(s, name);
        return i + 1;
    case EcoffSymbolType::kEnd:
        return EndDefinition(i);
    default:
        return StartDefinition(s, i, name);
    }
}
