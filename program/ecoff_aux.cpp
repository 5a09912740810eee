// ECOFF type information: the auxiliary entries of a file, a type
// information record (basic type and up to six qualifiers) with the
// dimensions of its arrays, and references to the structures, unions and
// enumerations of this or another file through the relative file table.
#include "program/coff_internal.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "target/memory_layer.h"

namespace {

constexpr uint32_t kAuxSize = 4;
constexpr uint32_t kAuxWindow = 256;
constexpr uint32_t kRelativeFileSize = 4;
constexpr uint32_t kRfdEscape = 0xFFF;                           // the file number is in the next entry
constexpr uint8_t kFirstRecordType = 12, kLastRecordType = 15;   // struct, union, enum, typedef
constexpr uint8_t kBasicTypeCount = 29;
constexpr uint8_t kBasicTypes[kBasicTypeCount] = {0,    0x82, 0x80, 0x84, 0x81, 0x85, 0x82, 0x86, 0x82, 0x86,
                                                  0x88, 0x89, 0,    0,    0,    0,    0,    0,    0x82, 0x82,
                                                  0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82};
constexpr uint32_t kOtherBasicType = 0x82;
constexpr uint32_t kStoreFull = 0xFFFF;

enum class Qualifier : uint8_t { kNil = 0, kPointer = 1, kProcedure = 2, kArray = 3, kFarPointer = 4, kMax = 8 };
// Where tq0 to tq5 lie in the record.
constexpr int kQualifierShiftBig[6] = {12, 8, 4, 0, 20, 16};
constexpr int kQualifierShiftLittle[6] = {16, 20, 24, 28, 8, 12};

TableWindow Auxiliaries;

struct TypeRecord {
    bool bitField;
    uint8_t basic;
    uint8_t qualifiers[6];
};

TypeRecord DecodeTypeRecord(uint32_t w)
{
    const bool little = TargetLittleEndian != 0;
    TypeRecord t{
        little ? (w & 1) != 0 : (w >> 31) != 0, static_cast<uint8_t>(little ? (w >> 2) & 0x3F : (w >> 24) & 0x3F), {}};
    for (int k = 0; k < 6; ++k)
        t.qualifiers[k] =
            static_cast<uint8_t>((w >> (little ? kQualifierShiftLittle[k] : kQualifierShiftBig[k])) & 0xF);
    return t;
}

struct Reference {
    uint32_t rfd, index;
};

Reference DecodeReference(uint32_t w)
{
    return TargetLittleEndian ? Reference{w & 0xFFF, w >> 12} : Reference{w >> 20, w & 0xFFFFF};
}

// The symbol base of the file that a reference of the current file names:
// its relative file number through the file's table, when it has one.
bool ReferencedFileBase(uint32_t rfd, uint32_t* base)
{
    const EcoffFileDescriptor& fd = EcoffCurrentFile;
    const EcoffSymbolicHeader& h = CoffFile.symbolic;
    uint32_t ifd = rfd;
    if (fd.crfd) {
        uint8_t entry[kRelativeFileSize];
        uint64_t at = uint64_t{fd.rfdBase} + rfd;
        if (rfd >= fd.crfd || at >= h.crfd || !CoffTableFits(h.cbRfdOffset, h.crfd, kRelativeFileSize))
            return !CoffFailed(2);
        LoaderSeek(kKindHandle, h.cbRfdOffset, static_cast<uint32_t>(at) * kRelativeFileSize);
        if (!LoaderReadAll(kKindHandle, entry, sizeof entry))
            return !CoffFailed(TransferCancelFlag ? 0 : 2);
        ifd = FileWordAt(entry);
    }
    EcoffFileDescriptor other;
    if (!ReadEcoffFileDescriptor(ifd, &other))
        return false;
    *base = other.isymBase;
    return true;
}

// A structure, union, enumeration or typedef named by the entries at *at.
uint32_t RecordType(uint32_t* at)
{
    Reference r = DecodeReference(EcoffReadAux((*at)++));
    if (r.rfd == kRfdEscape)
        r.rfd = EcoffReadAux((*at)++);
    if (CoffStatus)
        return 0;
    if (r.index == 0)
        return kOtherBasicType;
    uint32_t base = 0;
    if (!ReferencedFileBase(r.rfd, &base))
        return 0;
    uint32_t* slot = LoaderMapSlot(base + r.index);
    if (!slot)
        return 0;
    uint32_t type = SlotTypeId(slot);
    CoffFailed(type ? 0 : 3);
    return type;
}

// An array qualifier's entries: the index type, the bounds and the
// element's width in bits.
uint32_t ArrayOver(uint32_t type, uint32_t* at)
{
    Reference index = DecodeReference(EcoffReadAux((*at)++));
    if (index.rfd == kRfdEscape)
        ++*at;
    ++*at;   // the low bound
    const auto high = static_cast<int32_t>(EcoffReadAux((*at)++));
    const uint32_t width = EcoffReadAux((*at)++);
    const uint32_t count = high + 1 > 0 ? static_cast<uint32_t>(high) + 1 : 1;
    return CoffStatus ? 0 : CoffArrayOf(type, width / 8 * count);
}

}   // namespace

bool OpenEcoffAuxiliaries(const EcoffFileDescriptor& fd)
{
    const EcoffSymbolicHeader& h = CoffFile.symbolic;
    return Auxiliaries.Open(kKindHandle, h.cbAuxOffset + kAuxSize * fd.iauxBase, fd.caux, kAuxSize, kAuxWindow);
}

uint32_t EcoffReadAux(uint32_t index)
{
    const uint8_t* p = Auxiliaries.At(index);
    return p ? FileWordAt(p) : 0;
}

uint32_t* EcoffSymbolSlot(uint32_t localIndex) { return LoaderMapSlot(EcoffCurrentFile.isymBase + localIndex); }

uint32_t EcoffAuxType(uint32_t index)
{
    if (index == kNoAuxIndex)
        return 0;
    const TypeRecord record = DecodeTypeRecord(EcoffReadAux(index));
    uint32_t at = index + 1 + (record.bitField ? 1 : 0);   // a bit field's width follows the record
    uint32_t type;
    if (record.basic >= kFirstRecordType && record.basic <= kLastRecordType)
        type = RecordType(&at);
    else
        type = record.basic < kBasicTypeCount ? kBasicTypes[record.basic] : kOtherBasicType;
    for (uint8_t q : record.qualifiers) {
        if (CoffStatus)
            return CoffStatus == 3 ? kStoreFull : 0;
        switch (static_cast<Qualifier>(q)) {
        case Qualifier::kNil:
        case Qualifier::kMax:
            return type;
        case Qualifier::kPointer:
        case Qualifier::kFarPointer:
            type = CoffPointerTo(type);
            break;
        case Qualifier::kProcedure:
            type = CoffFunctionReturning(type);
            break;
        case Qualifier::kArray:
            type = ArrayOver(type, &at);
            break;
        default:
            break;   // volatile, const
        }
    }
    return CoffStatus == 3 ? kStoreFull : type;
}
