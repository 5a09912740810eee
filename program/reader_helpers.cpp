// Helpers that every object-file and debug-information reader shares: byte
// order of the file, loader type numbers and slots, descriptor encoding,
// and the definition of typed symbols and scope symbols.
#include <cstring>

#include "engine/options.h"
#include "program/debug_store.h"
#include "program/dwarf2_reader.h"
#include "program/elf_reader.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"
#include "target/memory_layer.h"

namespace {

// A counted name has a single length byte.
constexpr uint32_t kMaxCountedName = 255;

// Reverses the byte order: 0x11223344 becomes 0x44332211.
uint32_t SwapWord(uint32_t v) { return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24; }

}   // namespace

void FileWordToHost(uint32_t* word)
{
    // The word is swapped only for a big-endian target; a little-endian file word is kept as read.
    if (!TargetLittleEndian)
        *word = SwapWord(*word);
}

void FileHalfToHost(uint16_t* half)
{
    if (!TargetLittleEndian)
        *half = static_cast<uint16_t>(*half >> 8 | *half << 8);
}

uint32_t FileWordAt(const uint8_t* p)
{
    uint32_t v;
    // memcpy reads the file bytes whatever their alignment.
    std::memcpy(&v, p, 4);
    FileWordToHost(&v);
    return v;
}

uint16_t FileHalfAt(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    FileHalfToHost(&v);
    return v;
}

uint32_t* LoaderTypeSlot(uint32_t reference)
{
    uint32_t index;
    // The rule that turns a reference into a map index depends on the debug format: halving for
    // format 0, division by 10 before any DWARF info is seen, and otherwise subtracting
    // Dwarf2UnitBase.
    if (DebugFormatKind == 0)
        index = reference / 2;
    else if (!(DwarfSectionFlags & kDwarfInfoSeen))
        index = reference / 10;
    else
        index = reference - Dwarf2UnitBase;
    return LoaderMapSlot(index);
}

uint32_t* LoaderMapSlot(uint32_t index)
{
    uint32_t page = index / kTypesPerPage;
    // An index beyond the opened pages has no slot, and null is returned.
    if (page >= LoaderTypeMapPages.used)
        return nullptr;
    return reinterpret_cast<uint32_t*>(LoaderTypeMapPages.pages[page]) + index % kTypesPerPage;
}

bool OpenLoaderTypeMap(uint32_t slots)
{
    // There is always at least one page; a count of exactly kTypesPerPage slots needs 2 pages.
    uint32_t pages = slots / kTypesPerPage + 1;
    while (LoaderTypeMapPages.used < pages)
        if (!OpenTablePage(LoaderTypeMapPages, true))
            return false;
    // Every page up to the count is cleared, so slots left by an earlier reader read as 0, which
    // means no type yet.
    for (uint32_t i = 0; i < pages; ++i)
        std::memset(LoaderTypeMapPages.pages[i], 0, kPageSize);
    return true;
}

int16_t NewLoaderTypeId()
{
    // The slot of the new type is made to exist; it stays empty until the
    // type's descriptor is stored.
    return SetTypeSlot(kFirstDescriptorType + TypeCount(), 0) ? 0 : 3;
}

uint32_t SlotTypeId(uint32_t* slot)
{
    // The first reference to a number gives it the next descriptor type, and later references to
    // the same slot get that same type.
    if (*slot == 0) {
        uint32_t type = kFirstDescriptorType + TypeCount();
        if (NewLoaderTypeId() != 0)
            return 0;
        *slot = type;
    }
    return *slot;
}

uint32_t StoreNewTypeDescriptor(const uint8_t* bytes, uint32_t length)
{
    uint32_t type = kFirstDescriptorType + TypeCount();
    // Handle 0 makes StoreTypeDescriptor start a fresh pool entry for the descriptor.
    if (NewLoaderTypeId() || StoreTypeDescriptor(type - kFirstDescriptorType, bytes + length, bytes, 0))
        return 0;
    return type;
}

uint32_t StoreSlotDescriptor(uint32_t* slot, const uint8_t* bytes, uint32_t length)
{
    uint32_t type = SlotTypeId(slot);
    if (type == 0 || StoreTypeDescriptor(type - kFirstDescriptorType, bytes + length, bytes, 0))
        return 0;
    return type;
}

uint32_t EncodeDescriptorNumber(uint8_t* out, uint32_t value)
{
    // The smallest form that holds the value is chosen: 200 takes 2 bytes, 1000 takes 3 and 70000
    // takes 5. Multi-byte values are copied in host byte order.
    if (value <= 0xFF) {
        out[0] = 0x88;
        out[1] = static_cast<uint8_t>(value);
        return 2;
    }
    if (value <= 0xFFFF) {
        out[0] = 0x89;
        uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(out + 1, &v, 2);
        return 3;
    }
    out[0] = 0x90;
    std::memcpy(out + 1, &value, 4);
    return 5;
}

uint32_t EncodeCountedName(uint8_t* out, const char* text)
{
    // strnlen caps the length at 255, so longer names are cut. A null text writes a single zero
    // byte. The return value counts the length byte.
    uint32_t n = text ? static_cast<uint32_t>(strnlen(text, kMaxCountedName)) : 0;
    out[0] = static_cast<uint8_t>(n);
    if (n)
        std::memcpy(out + 1, text, n);
    return n + 1;
}

uint32_t EncodeBitField(uint8_t* out, uint32_t offset, uint32_t width, uint32_t position)
{
    uint32_t n = 0;
    out[n++] = kBitFieldType;
    // The offset is written only when it is nonzero, so the output is 3 or 7 bytes.
    if (offset != 0) {
        out[n++] = 0x90;
        std::memcpy(out + n, &offset, 4);
        n += 4;
    }
    out[n++] = static_cast<uint8_t>(width);
    out[n++] = static_cast<uint8_t>(position);
    return n;
}

int16_t StoreTypeDescriptor(uint32_t t, const uint8_t* end, const uint8_t* start, NameHandle handle)
{
    uint32_t type = kFirstDescriptorType + t;
    // Handle 0 starts a new pool entry, and any other handle has that entry grown. The type slot
    // takes the handle returned, which may differ after a move. Failure returns 3.
    NameHandle entry = NamePoolAppend(handle, static_cast<uint32_t>(end - start), start);
    if (entry == 0 || !SetTypeSlot(type, entry))
        return 3;
    return 0;
}

uint32_t SetGlobalSymbolType(uint32_t type, uint32_t address, const char* name)
{
    GlobalSymbol* symbol = nullptr;
    if (name) {
        // FindSymbolByName returns the index plus one, and 0 when nothing is found.
        if (uint32_t n = FindSymbolByName(name, 0))
            symbol = GetSymbolRecord(n - 1);
    } else if (uint32_t i = FindSymbolIndexByAddr(address)) {
        symbol = SymbolByAddressIndex(i - 1);
        // The address lookup can return a symbol at another address, and only an exact match is
        // kept.
        if (symbol->address != address)
            symbol = nullptr;
    }
    if (!symbol) {
        // A missing symbol is added only for the kToolchainCw toolchain with a name;
        // AddSymbolSorted returning 0 counts as success.
        if (name && ToolchainKind == kToolchainCw && AddSymbolSorted(name, address, type) == 0)
            return type;
        return 0;
    }
    // A found symbol takes the type only when its address agrees or the address given is
    // 0xFFFFFFFF. The type is returned either way.
    if (symbol->address == address || address == 0xFFFFFFFF)
        symbol->type = type;
    return type;
}

uint32_t TypeGlobalSymbolAt(uint32_t type, uint32_t address, const char* name)
{
    // The name is tried first. If it is missing or its symbol lies at another address, the lookup
    // falls back to the address alone.
    if (uint32_t n = name && name[0] ? FindSymbolByName(name, 0) : 0) {
        GlobalSymbol* symbol = GetSymbolRecord(n - 1);
        if (symbol->address == address) {
            symbol->type = type;
            return type;
        }
    }
    return SetGlobalSymbolType(type, address, nullptr);
}

int DefineScopeSymbol(uint16_t kind, uint32_t type, uint32_t location, const char* name)
{
    // An unnamed symbol is skipped with 0; a failed name handle returns 1.
    if (!name || !name[0])
        return 0;
    NameHandle handle = MakeNameHandle(name);
    if (handle == 0)
        return 1;
    ScopeRecord record{kind, location, type, 0, 0, handle, 0};
    return AddScopeRecord(&record);
}

void WidenCodeRange(uint32_t start, uint32_t end)
{
    // A start of 0 counts as unset. The largest end seen is kept in CodeRangeLength.
    if (CodeRangeStart == 0 || start < CodeRangeStart)
        CodeRangeStart = start;
    if (end > CodeRangeLength)
        CodeRangeLength = end;
}
