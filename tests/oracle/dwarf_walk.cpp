#include "oracle/dwarf_walk.h"

#include <stdexcept>

namespace oracle {
namespace {

using Bytes = std::vector<uint8_t>;

uint64_t Uleb(const Bytes& b, size_t& o)
{
    uint64_t v = 0;
    for (int shift = 0; o < b.size(); shift += 7) {
        uint8_t byte = b[o++];
        v |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return v;
}

uint32_t Be(const Bytes& b, size_t o, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | b.at(o + i);
    return v;
}

struct Abbrev {
    uint32_t tag;
    bool children;
    std::vector<std::pair<uint32_t, uint32_t>> specs;
};

std::map<uint64_t, Abbrev> ReadAbbrevs(const Bytes& b, size_t o)
{
    std::map<uint64_t, Abbrev> table;
    while (uint64_t code = Uleb(b, o)) {
        Abbrev a{uint32_t(Uleb(b, o)), b.at(o++) != 0, {}};
        for (uint64_t name, form; (name = Uleb(b, o)) | (form = Uleb(b, o));)
            a.specs.emplace_back(uint32_t(name), uint32_t(form));
        table[code] = a;
    }
    return table;
}

// Size of a value of `form` at `o`; 0 for a form DWARF 2 does not have.
size_t ValueSize(const Bytes& b, size_t o, uint32_t form)
{
    size_t start = o;
    switch (form) {
    case 0x01:
    case 0x06:
    case 0x0E:
    case 0x10:
    case 0x13:
        return 4;   // addr, data4, strp, ref_addr, ref4
    case 0x05:
    case 0x12:
        return 2;   // data2, ref2
    case 0x07:
    case 0x14:
        return 8;   // data8, ref8
    case 0x0B:
    case 0x0C:
    case 0x11:
        return 1;   // data1, flag, ref1
    case 0x0A:
        return 1 + size_t(b.at(o));   // block1
    case 0x03:
        return 2 + Be(b, o, 2);   // block2
    case 0x04:
        return 4 + Be(b, o, 4);   // block4
    case 0x09: {                  // block
        uint64_t length = Uleb(b, o);
        return o - start + size_t(length);
    }
    case 0x0D:
    case 0x0F:
    case 0x15:
        Uleb(b, o);
        return o - start;   // sdata, udata, ref_udata
    case 0x08:              // string
        while (b.at(o) != 0)
            ++o;
        return o - start + 1;
    default:
        return 0;
    }
}

std::string TextAt(const Bytes& b, size_t o)
{
    std::string text;
    while (b.at(o) != 0)
        text.push_back(char(b[o++]));
    return text;
}

uint32_t UnitReference(const Bytes& b, size_t o, uint32_t form)
{
    size_t at = o;
    switch (form) {
    case 0x11:
        return b.at(o);
    case 0x12:
        return Be(b, o, 2);
    case 0x13:
        return Be(b, o, 4);
    default:
        return uint32_t(Uleb(b, at));
    }
}

}   // namespace

std::vector<LocationEntry> LocationList(const Bytes& loc, size_t offset)
{
    std::vector<LocationEntry> list;
    for (size_t o = offset; o + 8 <= loc.size();) {
        LocationEntry e{Be(loc, o, 4), Be(loc, o + 4, 4), {}};
        o += 8;
        if (e.begin == 0 && e.end == 0)
            break;
        size_t length = Be(loc, o, 2);
        e.expression.assign(loc.begin() + long(o + 2), loc.begin() + long(o + 2 + length));
        o += 2 + length;
        list.push_back(std::move(e));
    }
    return list;
}

int64_t Sleb(const Bytes& bytes, size_t o)
{
    int64_t value = 0;
    int shift = 0;
    uint8_t byte;
    do {
        byte = bytes.at(o++);
        value |= int64_t(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    if (byte & 0x40)
        value -= int64_t(1) << shift;
    return value;
}

std::vector<uint64_t> AbbrevCodes(const Bytes& abbrev, size_t offset)
{
    std::vector<uint64_t> codes;
    for (const auto& [code, unused] : ReadAbbrevs(abbrev, offset))
        codes.push_back(code);
    return codes;
}

bool WalkDwarfInfo(const Bytes& info, const Bytes& abbrev, const Bytes& strings, std::vector<DwarfDie>* dies,
                   std::string* error)
{
    try {
        for (size_t base = 0; base < info.size();) {
            size_t end = base + 4 + Be(info, base, 4);
            auto abbrevs = ReadAbbrevs(abbrev, Be(info, base + 6, 4));
            int depth = 0;
            for (size_t o = base + 11; o < end;) {
                uint32_t at = uint32_t(o);
                uint64_t code = Uleb(info, o);
                if (code == 0) {
                    --depth;
                    continue;
                }
                auto it = abbrevs.find(code);
                if (it == abbrevs.end()) {
                    *error = "unknown abbreviation at " + std::to_string(at);
                    return false;
                }
                DwarfDie die{at, it->second.tag, depth, {}, {}, {}};
                for (auto [name, form] : it->second.specs) {
                    size_t size = ValueSize(info, o, form);
                    if (size == 0 || o + size > end) {
                        *error = "unreadable attribute at " + std::to_string(o);
                        return false;
                    }
                    die.attributes[name].assign(info.begin() + o, info.begin() + o + size);
                    if (form >= 0x11 && form <= 0x15 && form != 0x14)
                        die.references[name] = uint32_t(base) + UnitReference(info, o, form);
                    if (form == 0x10)
                        die.references[name] = Be(info, o, 4);
                    if (name == 0x03 && form == 0x08)
                        die.name = TextAt(info, o);
                    if (name == 0x03 && form == 0x0E)
                        die.name = TextAt(strings, Be(info, o, 4));
                    o += size;
                }
                if (it->second.children)
                    ++depth;
                dies->push_back(std::move(die));
            }
            base = end;
        }
    } catch (const std::out_of_range&) {
        *error = "DWARF information runs past its section";
        return false;
    }
    return true;
}

}   // namespace oracle
