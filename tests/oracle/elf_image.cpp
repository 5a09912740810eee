#include "oracle/elf_image.h"

#include <fstream>
#include <iterator>

namespace oracle {
namespace {

constexpr uint32_t kPtLoad = 1;
constexpr uint32_t kShtSymtab = 2, kShtNobits = 8;
constexpr uint8_t kStbGlobal = 1, kStbWeak = 2;

// Bounds-checked big-endian reads over the whole file.
class Reader {
public:
    explicit Reader(std::vector<uint8_t> bytes)
        : bytes_(std::move(bytes))
    {
    }
    bool Has(uint64_t offset, uint64_t size) const { return offset + size <= bytes_.size(); }
    uint32_t U32(uint64_t o) const
    {
        return uint32_t(bytes_[o]) << 24 | uint32_t(bytes_[o + 1]) << 16 | uint32_t(bytes_[o + 2]) << 8 | bytes_[o + 3];
    }
    uint16_t U16(uint64_t o) const { return uint16_t(bytes_[o] << 8 | bytes_[o + 1]); }
    uint8_t U8(uint64_t o) const { return bytes_[o]; }
    std::string String(uint64_t o) const
    {
        std::string s;
        while (o < bytes_.size() && bytes_[o] != 0)
            s += char(bytes_[o++]);
        return s;
    }
    std::vector<uint8_t> Bytes(uint64_t o, uint64_t n) const { return {bytes_.begin() + o, bytes_.begin() + o + n}; }

private:
    std::vector<uint8_t> bytes_;
};

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

bool ReadSegments(const Reader& f, ElfImage& image, std::string* error)
{
    uint32_t phoff = f.U32(28);
    uint16_t phnum = f.U16(44);
    for (uint16_t i = 0; i < phnum; ++i) {
        uint64_t ph = uint64_t(phoff) + 32u * i;
        if (!f.Has(ph, 32))
            return Fail(error, "program header outside the file");
        if (f.U32(ph) != kPtLoad)
            continue;
        ElfSegment seg;
        uint32_t offset = f.U32(ph + 4), filesz = f.U32(ph + 16);
        seg.vaddr = f.U32(ph + 8);
        seg.paddr = f.U32(ph + 12);
        seg.memsz = f.U32(ph + 20);
        if (!f.Has(offset, filesz))
            return Fail(error, "segment outside the file");
        seg.bytes = f.Bytes(offset, filesz);
        image.segments.push_back(std::move(seg));
    }
    return true;
}

bool ReadSections(const Reader& f, ElfImage& image, std::string* error)
{
    uint32_t shoff = f.U32(32);
    uint16_t shnum = f.U16(48), shstrndx = f.U16(50);
    if (!f.Has(uint64_t(shoff) + 40u * shstrndx, 40))
        return Fail(error, "no section names");
    uint32_t names = f.U32(shoff + 40u * shstrndx + 16);
    for (uint16_t i = 0; i < shnum; ++i) {
        uint64_t sh = uint64_t(shoff) + 40u * i;
        if (!f.Has(sh, 40))
            return Fail(error, "section header outside the file");
        ElfSection s{f.String(names + f.U32(sh)), f.U32(sh + 4), f.U32(sh + 12), f.U32(sh + 20), {}};
        if (s.type != kShtNobits) {
            if (!f.Has(f.U32(sh + 16), s.size))
                return Fail(error, "section outside the file");
            s.bytes = f.Bytes(f.U32(sh + 16), s.size);
        }
        image.sections.push_back(s);
        if (s.type != kShtSymtab)
            continue;
        uint32_t symoff = f.U32(sh + 16), link = f.U32(sh + 24);
        if (!f.Has(symoff, s.size) || !f.Has(uint64_t(shoff) + 40u * link, 40))
            return Fail(error, "symbol table outside the file");
        uint32_t strings = f.U32(shoff + 40u * link + 16);
        for (uint32_t e = 0; e + 16 <= s.size; e += 16) {
            uint8_t bind = f.U8(symoff + e + 12) >> 4;
            if (bind == kStbGlobal || bind == kStbWeak)
                image.symbols[f.String(strings + f.U32(symoff + e))] = f.U32(symoff + e + 4);
        }
    }
    return true;
}

}   // namespace

std::optional<uint32_t> ElfImage::Symbol(const std::string& name) const
{
    auto it = symbols.find(name);
    if (it == symbols.end())
        return std::nullopt;
    return it->second;
}

const ElfSection* ElfImage::Section(const std::string& name) const
{
    for (const auto& s : sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

std::optional<ElfImage> ReadElfImage(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, "cannot open " + path);
        return std::nullopt;
    }
    Reader f{std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})};
    if (!f.Has(0, 52) || f.U32(0) != 0x7F454C46 || f.U8(4) != 1 || f.U8(5) != 2) {
        Fail(error, path + " is not a 32-bit big-endian ELF file");
        return std::nullopt;
    }
    ElfImage image;
    image.entry = f.U32(24);
    image.flags = f.U32(36);
    if (!ReadSegments(f, image, error) || !ReadSections(f, image, error))
        return std::nullopt;
    return image;
}

}   // namespace oracle
