// The headers of a COFF or ECOFF file: the file header with its MIPS
// magic, the a.out optional header, the ECOFF symbolic header, and the
// section headers, whose contents go into target memory; and the windows
// through which the readers take the file's fixed-size tables.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "program/coff_internal.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "target/memory_layer.h"

int16_t CoffStatus;
CoffFileState CoffFile;

namespace {

// MIPS COFF and ECOFF, big- and little-endian, in either byte order.
constexpr uint16_t kMipsMagics[] = {0x0160, 0x0162, 0x6001, 0x6201};
constexpr uint16_t kMaxSections = 256;
constexpr uint16_t kMinOptionalHeader = 28, kMaxOptionalHeader = 4095;
constexpr uint32_t kAoutHeaderTaken = 52;
constexpr uint32_t kAoutSymbolCountAt = 48;
// The MIPS a.out header of an ECOFF file: its word at 48 is a register
// mask, not a symbol count.
constexpr uint16_t kMipsAoutHeaderSize = 56;
constexpr uint32_t kHighLoadAddress = 0x100000;   // from here a section goes to its physical address
// Section kinds whose contents are not the program's memory: not loaded,
// a dummy, a comment, or uninitialised data (which tools also give
// contents, as the debug sections of a converted ELF program).
constexpr uint32_t kStypDsect = 0x1, kStypNoload = 0x2, kStypBss = 0x80, kStypSbss = 0x400;
constexpr uint32_t kStypComment = 0x02100000;
constexpr uint32_t kNotLoaded = kStypDsect | kStypNoload | kStypBss | kStypSbss;
constexpr uint32_t kPiece = 2048;

struct SectionHeader {
    uint32_t paddr, vaddr, size, scnptr, lnnoptr;
    uint16_t nlnno;
    uint32_t flags;
};

bool IsLoaded(const SectionHeader& s)
{
    return s.scnptr && s.size && !(s.flags & kNotLoaded) && (s.flags & kStypComment) != kStypComment;
}

int16_t CopySection(const SectionHeader& s)
{
    if (!CoffTableFits(s.scnptr, s.size, 1))
        return kLoadBadFormat;
    const uint32_t address = s.vaddr < kHighLoadAddress ? s.vaddr : s.paddr;
    uint8_t piece[kPiece];
    LoaderSeek(kStringHandle, s.scnptr, 0);
    for (uint32_t done = 0; done < s.size && !TransferCancelFlag; done += kPiece) {
        uint32_t n = s.size - done < kPiece ? s.size - done : kPiece;
        if (!LoaderReadAll(kStringHandle, piece, n))
            return TransferCancelFlag ? kLoaded : kLoadBadFormat;
        WriteTargetBlock(piece, address + done, static_cast<uint16_t>(n));
    }
    return kLoaded;
}

}   // namespace

bool CoffTableFits(uint32_t offset, uint32_t count, uint32_t size)
{
    return uint64_t{offset} + uint64_t{count} * size <= static_cast<uint32_t>(LoadBytesTotal);
}

bool TableWindow::Open(int handle, uint32_t offset, uint32_t count, uint32_t recordSize, uint32_t windowRecords)
{
    handle_ = handle;
    offset_ = offset;
    count_ = count;
    recordSize_ = recordSize;
    windowRecords_ = windowRecords;
    first_ = held_ = 0;
    if (CoffTableFits(offset, count, recordSize))
        return true;
    count_ = 0;
    return !CoffFailed(2);
}

const uint8_t* TableWindow::Span(uint32_t i, uint32_t n)
{
    if (i >= count_ || n > count_ - i || n > windowRecords_) {
        CoffFailed(2);
        return nullptr;
    }
    if (i < first_ || i + n > first_ + held_) {
        first_ = i;
        held_ = count_ - i < windowRecords_ ? count_ - i : windowRecords_;
        LoaderSeek(handle_, offset_, i * recordSize_);
        if (!LoaderReadAll(handle_, bytes_, held_ * recordSize_)) {
            held_ = 0;
            if (!TransferCancelFlag)
                CoffFailed(2);
            return nullptr;
        }
    }
    return bytes_ + (i - first_) * recordSize_;
}

uint16_t CoffSectionCount() { return CoffFile.header.sectionCount; }

int16_t CoffReadFileHeader()
{
    CoffFile = {};
    CoffStatus = 0;
    uint8_t h[kCoffFileHeaderSize];
    LoaderSeek(kHeaderHandle, 0, 0);
    if (!LoaderReadAll(kHeaderHandle, h, sizeof h))
        return kLoadBadFormat;
    CoffFileHeader& f = CoffFile.header;
    f = {FileHalfAt(h), FileHalfAt(h + 2), FileWordAt(h + 8), FileWordAt(h + 12), FileHalfAt(h + 16)};
    bool mips = std::find(std::begin(kMipsMagics), std::end(kMipsMagics), f.magic) != std::end(kMipsMagics);
    if (!mips || f.sectionCount >= kMaxSections || f.optionalHeaderSize < kMinOptionalHeader ||
        f.optionalHeaderSize > kMaxOptionalHeader)
        return kLoadBadFormat;
    return kLoaded;
}

int16_t CoffReadAoutHeader()
{
    CoffFileHeader& f = CoffFile.header;
    uint8_t a[kAoutHeaderTaken];
    uint32_t taken = f.optionalHeaderSize < kAoutHeaderTaken ? f.optionalHeaderSize : kAoutHeaderTaken;
    if (!LoaderReadAll(kHeaderHandle, a, taken))
        return kLoadBadFormat;
    if (f.optionalHeaderSize >= kAoutHeaderTaken && f.optionalHeaderSize != kMipsAoutHeaderSize)
        f.symbolCount = FileWordAt(a + kAoutSymbolCountAt);
    // The optional header's remainder is passed over.
    LoaderSeek(kHeaderHandle, kCoffFileHeaderSize, f.optionalHeaderSize);
    CoffFile.stringTableOffset = f.symbolOffset + kCoffSymbolSize * f.symbolCount;
    return kLoaded;
}

int16_t EcoffReadHeaders()
{
    const CoffFileHeader& f = CoffFile.header;
    LoaderSeek(kHeaderHandle, kCoffFileHeaderSize, f.optionalHeaderSize);
    if (f.symbolOffset == 0)
        return kLoaded;   // no symbolic information
    uint8_t h[kEcoffHeaderSize];
    LoaderSeek(kStringHandle, f.symbolOffset, 0);
    if (!LoaderReadAll(kStringHandle, h, sizeof h))
        return TransferCancelFlag ? kLoaded : kLoadBadFormat;
    auto w = [&](uint32_t at) { return FileWordAt(h + at); };
    CoffFile.symbolic = {w(12), w(8),  w(24), w(28), w(32), w(36), w(48), w(52), w(56),
                         w(60), w(64), w(68), w(72), w(76), w(80), w(84), w(88), w(92)};
    return kLoaded;
}

int16_t CoffLoadSection()
{
    uint8_t b[kCoffSectionHeaderSize];
    if (!LoaderReadAll(kHeaderHandle, b, sizeof b))
        return TransferCancelFlag ? kLoaded : kLoadBadFormat;
    SectionHeader s{FileWordAt(b + 8),  FileWordAt(b + 12), FileWordAt(b + 16), FileWordAt(b + 20),
                    FileWordAt(b + 28), FileHalfAt(b + 34), FileWordAt(b + 36)};
    if (IsLoaded(s))
        if (int16_t result = CopySection(s))
            return result;
    if (s.lnnoptr && s.nlnno) {
        ++CoffFile.sectionsWithLines;
        if (CoffFile.lineTableCount < kMaxLineTables)
            CoffFile.lineTables[CoffFile.lineTableCount++] = {s.lnnoptr, s.lnnoptr + kCoffLineSize * s.nlnno};
    }
    return kLoaded;
}
