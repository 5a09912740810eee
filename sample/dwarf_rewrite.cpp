// dwarf_rewrite: puts the DWARF 2 debug information that gcc writes for the
// sample program into the form the debugger's reader takes in full.
//
//  - Names kept in .debug_str (DW_FORM_strp) become inline strings: the
//    reader keeps no name that is given by reference.
//  - Frame bases become DW_OP_reg29 (the stack pointer after the prologue),
//    and frame-relative locations (DW_OP_fbreg) move by the frame size, in
//    place of gcc's frame base at the call frame address, which is a
//    location list the reader would take only the first entry of.
//
// Usage: dwarf_rewrite <elf in> <elf out>
// Works on a 32-bit big-endian ELF executable. The loadable contents, the
// program headers and every other section stay as they are; the sections
// after the loadable contents are laid out again, without .debug_str.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

enum : uint64_t {
    kFormAddr = 0x01, kFormBlock2 = 0x03, kFormBlock4 = 0x04, kFormData2 = 0x05,
    kFormData4 = 0x06, kFormData8 = 0x07, kFormString = 0x08, kFormBlock = 0x09,
    kFormBlock1 = 0x0A, kFormData1 = 0x0B, kFormFlag = 0x0C, kFormSdata = 0x0D,
    kFormStrp = 0x0E, kFormUdata = 0x0F, kFormRefAddr = 0x10, kFormRef1 = 0x11,
    kFormRef2 = 0x12, kFormRef4 = 0x13, kFormRef8 = 0x14, kFormRefUdata = 0x15,
    kAtLocation = 0x02, kAtFrameBase = 0x40, kTagSubprogram = 0x2E,
    kOpBreg29 = 0x8D, kOpReg29 = 0x6D, kOpFbreg = 0x91,
};

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

uint32_t Be32(const Bytes& b, size_t o) {
    if (o + 4 > b.size()) Fail("read past the end");
    return uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | b[o + 3];
}
uint16_t Be16(const Bytes& b, size_t o) {
    if (o + 2 > b.size()) Fail("read past the end");
    return uint16_t(b[o] << 8 | b[o + 1]);
}
void PutBe32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

uint64_t Uleb(const Bytes& b, size_t& o) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        if (o >= b.size()) Fail("LEB128 past the end");
        uint8_t byte = b[o++];
        v |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return v;
    }
}
int64_t Sleb(const Bytes& b, size_t& o) {
    int64_t v = 0;
    int shift = 0;
    uint8_t byte;
    do {
        if (o >= b.size()) Fail("LEB128 past the end");
        byte = b[o++];
        v |= int64_t(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    if (shift < 64 && (byte & 0x40)) v |= -(int64_t(1) << shift);
    return v;
}
void PutUleb(Bytes& out, uint64_t v) {
    do {
        uint8_t byte = v & 0x7F;
        v >>= 7;
        out.push_back(v ? byte | 0x80 : byte);
    } while (v);
}
void PutSleb(Bytes& out, int64_t v) {
    for (bool more = true; more;) {
        uint8_t byte = v & 0x7F;
        v >>= 7;
        more = !((v == 0 && !(byte & 0x40)) || (v == -1 && (byte & 0x40)));
        out.push_back(more ? byte | 0x80 : byte);
    }
}

void SetBe32(Bytes& b, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(o + i) = uint8_t(v >> (24 - 8 * i));
}
void SetBe16(Bytes& b, size_t o, uint16_t v) {
    b.at(o) = uint8_t(v >> 8);
    b.at(o + 1) = uint8_t(v);
}

struct Section {
    std::string name;
    Bytes header;  // the 40-byte section header
    Bytes contents;
    uint32_t Type() const { return Be32(header, 4); }
    uint32_t Offset() const { return Be32(header, 16); }
    bool Allocated() const { return Be32(header, 8) & 2; }
};

struct ElfFile {
    Bytes bytes;
    std::vector<Section> sections;

    Section* Find(const std::string& name) {
        for (Section& s : sections)
            if (s.name == name) return &s;
        return nullptr;
    }
    const Bytes& Contents(const std::string& name) {
        static const Bytes none;
        Section* s = Find(name);
        return s ? s->contents : none;
    }
};

ElfFile ReadElf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path);
    ElfFile elf{Bytes{std::istreambuf_iterator<char>(in), {}}, {}};
    const Bytes& f = elf.bytes;
    if (f.size() < 52 || Be32(f, 0) != 0x7F454C46 || f[4] != 1 || f[5] != 2)
        Fail(path + " is not a 32-bit big-endian ELF file");
    uint32_t shoff = Be32(f, 32);
    uint16_t shnum = Be16(f, 48), shstrndx = Be16(f, 50);
    if (shstrndx >= shnum || size_t(shoff) + 40u * shnum > f.size()) Fail("bad section headers");
    uint32_t names = Be32(f, shoff + 40u * shstrndx + 16);
    for (uint16_t i = 0; i < shnum; ++i) {
        size_t sh = shoff + 40u * i;
        Section s;
        for (size_t o = names + Be32(f, sh); o < f.size() && f[o]; ++o) s.name += char(f[o]);
        s.header.assign(f.begin() + sh, f.begin() + sh + 40);
        uint32_t size = Be32(f, sh + 20);
        if (s.Type() != 8 /* NOBITS */ && s.Type() != 0) {
            if (size_t(s.Offset()) + size > f.size()) Fail("section " + s.name + " outside the file");
            s.contents.assign(f.begin() + s.Offset(), f.begin() + s.Offset() + size);
        }
        elf.sections.push_back(std::move(s));
    }
    return elf;
}

// Drops section `index`, renumbering the links to the sections after it.
void RemoveSection(ElfFile& elf, size_t index) {
    elf.sections.erase(elf.sections.begin() + index);
    for (Section& s : elf.sections) {
        uint32_t link = Be32(s.header, 24);
        if (link > index) SetBe32(s.header, 24, link - 1);
    }
    uint16_t shstrndx = Be16(elf.bytes, 50);
    if (shstrndx > index) SetBe16(elf.bytes, 50, uint16_t(shstrndx - 1));
}

// Lays out again the sections that follow the loadable contents, then the
// section header table.
void WriteElf(ElfFile& elf, const std::string& path) {
    size_t tail = elf.bytes.size();
    for (const Section& s : elf.sections)
        if (s.Type() != 0 && !s.Allocated() && s.Type() != 8) tail = std::min<size_t>(tail, s.Offset());
    for (const Section& s : elf.sections)
        if (s.Allocated() && s.Type() != 8 && s.Offset() + s.contents.size() > tail)
            Fail("loadable section " + s.name + " after the debug sections");
    Bytes out(elf.bytes.begin(), elf.bytes.begin() + tail);
    for (Section& s : elf.sections) {
        if (s.Type() == 0 || s.Allocated() || s.Type() == 8) continue;
        uint32_t align = std::max<uint32_t>(1, Be32(s.header, 32));
        out.resize((out.size() + align - 1) / align * align);
        SetBe32(s.header, 16, uint32_t(out.size()));
        SetBe32(s.header, 20, uint32_t(s.contents.size()));
        out.insert(out.end(), s.contents.begin(), s.contents.end());
    }
    out.resize((out.size() + 3) / 4 * 4);
    SetBe32(out, 32, uint32_t(out.size()));
    SetBe16(out, 48, uint16_t(elf.sections.size()));
    SetBe16(out, 50, Be16(elf.bytes, 50));
    for (const Section& s : elf.sections) out.insert(out.end(), s.header.begin(), s.header.end());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) Fail("cannot write " + path);
}

struct Attribute {
    uint64_t name, form;
    Bytes value;           // encoded value, except for references
    uint64_t target = 0;   // references: the old section offset of the DIE referred to
};

struct Die {
    uint64_t offset = 0;  // old section offset
    uint64_t tag = 0;
    bool children = false;
    std::vector<Attribute> attributes;
    std::vector<Die> kids;
};

struct AbbrevDecl {
    uint64_t tag;
    bool children;
    std::vector<std::pair<uint64_t, uint64_t>> specs;
};

std::map<uint64_t, AbbrevDecl> ReadAbbrevs(const Bytes& b, size_t o) {
    std::map<uint64_t, AbbrevDecl> table;
    while (uint64_t code = Uleb(b, o)) {
        AbbrevDecl d{Uleb(b, o), false, {}};
        if (o >= b.size()) Fail("abbreviation past the end");
        d.children = b[o++] != 0;
        while (true) {
            uint64_t name = Uleb(b, o), form = Uleb(b, o);
            if (name == 0 && form == 0) break;
            d.specs.emplace_back(name, form);
        }
        table[code] = d;
    }
    return table;
}

class Parser {
public:
    Parser(const Bytes& info, const Bytes& strings, uint64_t unitBase)
        : info_(info), strings_(strings), base_(unitBase) {}

    // Reads sibling DIEs up to their terminating 0 or the unit end.
    std::vector<Die> Siblings(size_t& o, size_t end, const std::map<uint64_t, AbbrevDecl>& abbrevs) {
        std::vector<Die> list;
        while (o < end) {
            size_t at = o;
            uint64_t code = Uleb(info_, o);
            if (code == 0) break;
            auto it = abbrevs.find(code);
            if (it == abbrevs.end()) Fail("unknown abbreviation code");
            Die die{at, it->second.tag, it->second.children, {}, {}};
            for (auto [name, form] : it->second.specs) die.attributes.push_back(Value(o, name, form));
            if (die.children) die.kids = Siblings(o, end, abbrevs);
            list.push_back(std::move(die));
        }
        return list;
    }

private:
    Attribute Value(size_t& o, uint64_t name, uint64_t form) {
        Attribute a{name, form, {}, 0};
        size_t start = o;
        auto fixed = [&](size_t n) {
            if (o + n > info_.size()) Fail("attribute past the end");
            o += n;
        };
        switch (form) {
        case kFormAddr: case kFormData4: fixed(4); break;
        case kFormData1: case kFormFlag: fixed(1); break;
        case kFormData2: fixed(2); break;
        case kFormData8: fixed(8); break;
        case kFormSdata: Sleb(info_, o); break;
        case kFormUdata: Uleb(info_, o); break;
        case kFormBlock1: fixed(1); fixed(info_[o - 1]); break;
        case kFormBlock2: fixed(2); fixed(Be16(info_, o - 2)); break;
        case kFormBlock4: fixed(4); fixed(Be32(info_, o - 4)); break;
        case kFormBlock: { uint64_t n = Uleb(info_, o); fixed(n); break; }
        case kFormString:
            while (o < info_.size() && info_[o]) ++o;
            fixed(1);
            break;
        case kFormStrp: {
            uint32_t at = Be32(info_, o);
            o += 4;
            a.form = kFormString;
            for (size_t s = at; s < strings_.size() && strings_[s]; ++s) a.value.push_back(strings_[s]);
            a.value.push_back(0);
            return a;
        }
        case kFormRef1: a.target = base_ + info_.at(o); fixed(1); a.form = kFormRef4; return a;
        case kFormRef2: a.target = base_ + Be16(info_, o); fixed(2); a.form = kFormRef4; return a;
        case kFormRef4: a.target = base_ + Be32(info_, o); fixed(4); return a;
        case kFormRefUdata: a.target = base_ + Uleb(info_, o); a.form = kFormRef4; return a;
        case kFormRefAddr: a.target = Be32(info_, o); fixed(4); return a;
        default: Fail("unsupported form " + std::to_string(form));
        }
        a.value.assign(info_.begin() + start, info_.begin() + o);
        return a;
    }

    const Bytes& info_;
    const Bytes& strings_;
    uint64_t base_;
};

bool IsReference(uint64_t form) { return form == kFormRef4 || form == kFormRefAddr; }

// The frame size of a frame base given as a location list: the largest
// offset from the stack pointer that the list gives.
std::optional<int64_t> FrameSize(const Attribute& base, const Bytes& loc) {
    if (base.form != kFormData4) return std::nullopt;
    size_t o = Be32(base.value, 0);
    std::optional<int64_t> size;
    while (true) {
        uint32_t begin = Be32(loc, o), end = Be32(loc, o + 4);
        o += 8;
        if (begin == 0 && end == 0) return size;
        uint16_t length = Be16(loc, o);
        o += 2;
        size_t op = o;
        if (length >= 2 && loc.at(op) == kOpBreg29) {
            ++op;
            int64_t offset = Sleb(loc, op);
            if (!size || offset > *size) size = offset;
        } else {
            return std::nullopt;  // not the stack pointer: leave the function alone
        }
        o += length;
    }
}

std::optional<int64_t> FrameSize(const Die& die, const Bytes& loc) {
    for (const Attribute& a : die.attributes) {
        if (a.name != kAtFrameBase) continue;
        if (a.form == kFormBlock1 && a.value == Bytes{2, kOpBreg29, 0}) return 0;
        return FrameSize(a, loc);
    }
    return std::nullopt;
}

void MoveFrameRelative(Attribute& a, int64_t frameSize) {
    if (a.name != kAtLocation || a.form != kFormBlock1 || a.value.size() < 3 || a.value[1] != kOpFbreg)
        return;
    size_t o = 2;
    int64_t offset = Sleb(a.value, o);
    if (o != a.value.size()) return;  // more than a plain frame offset
    Bytes expr{kOpFbreg};
    PutSleb(expr, offset + frameSize);
    a.value = {uint8_t(expr.size())};
    a.value.insert(a.value.end(), expr.begin(), expr.end());
}

void RebaseFrames(std::vector<Die>& dies, const Bytes& loc, std::optional<int64_t> frameSize) {
    for (Die& die : dies) {
        std::optional<int64_t> size = frameSize;
        if (die.tag == kTagSubprogram) {
            size = FrameSize(die, loc);
            if (size)
                for (Attribute& a : die.attributes)
                    if (a.name == kAtFrameBase) a = {kAtFrameBase, kFormBlock1, {1, kOpReg29}, 0};
        }
        if (size)
            for (Attribute& a : die.attributes) MoveFrameRelative(a, *size);
        RebaseFrames(die.kids, loc, size);
    }
}

// Writes units with a fresh abbreviation table shared by all of them.
class Writer {
public:
    void Unit(std::vector<Die>& dies, uint16_t version, uint8_t addressSize) {
        units_.push_back({&dies, version, addressSize, 0});
    }

    void Write(Bytes& info, Bytes& abbrev) {
        // First pass: the new offset of every DIE; a unit's header is 11 bytes.
        uint64_t offset = 0;
        for (UnitRef& u : units_) {
            u.base = offset;
            offset += 11;
            for (Die& d : *u.dies) offset = Place(d, offset);
        }
        for (UnitRef& u : units_) {
            Bytes body;
            for (Die& d : *u.dies) Emit(d, u.base, body);
            PutBe32(info, uint32_t(body.size() + 7));
            info.push_back(uint8_t(u.version >> 8));
            info.push_back(uint8_t(u.version));
            PutBe32(info, 0);
            info.push_back(u.addressSize);
            info.insert(info.end(), body.begin(), body.end());
        }
        std::vector<const Key*> byCode(codes_.size() + 1);
        for (const auto& [key, code] : codes_) byCode[code] = &key;
        // In ascending code order: the reader ends a table at a code that does not grow.
        for (uint64_t code = 1; code < byCode.size(); ++code) {
            const auto& [tag, children, specs] = *byCode[code];
            PutUleb(abbrev, code);
            PutUleb(abbrev, tag);
            abbrev.push_back(children ? 1 : 0);
            for (auto [name, form] : specs) {
                PutUleb(abbrev, name);
                PutUleb(abbrev, form);
            }
            abbrev.push_back(0);
            abbrev.push_back(0);
        }
        abbrev.push_back(0);
    }

private:
    using Key = std::tuple<uint64_t, bool, std::vector<std::pair<uint64_t, uint64_t>>>;
    struct UnitRef {
        std::vector<Die>* dies;
        uint16_t version;
        uint8_t addressSize;
        uint64_t base;
    };

    uint64_t Code(const Die& d) {
        Key key{d.tag, d.children, {}};
        for (const Attribute& a : d.attributes) std::get<2>(key).emplace_back(a.name, a.form);
        auto [it, added] = codes_.try_emplace(key, codes_.size() + 1);
        return it->second;
    }

    uint64_t Place(Die& d, uint64_t offset) {
        newOffset_[d.offset] = offset;
        Bytes code;
        PutUleb(code, Code(d));
        offset += code.size();
        for (const Attribute& a : d.attributes) offset += IsReference(a.form) ? 4 : a.value.size();
        if (!d.children) return offset;
        for (Die& k : d.kids) offset = Place(k, offset);
        return offset + 1;
    }

    void Emit(const Die& d, uint64_t unitBase, Bytes& out) {
        PutUleb(out, Code(d));
        for (const Attribute& a : d.attributes) {
            if (!IsReference(a.form)) {
                out.insert(out.end(), a.value.begin(), a.value.end());
                continue;
            }
            auto it = newOffset_.find(a.target);
            if (it == newOffset_.end()) Fail("reference to no DIE");
            PutBe32(out, uint32_t(a.form == kFormRef4 ? it->second - unitBase : it->second));
        }
        if (!d.children) return;
        for (const Die& k : d.kids) Emit(k, unitBase, out);
        out.push_back(0);
    }

    std::vector<UnitRef> units_;
    std::map<Key, uint64_t> codes_;
    std::map<uint64_t, uint64_t> newOffset_;
};

void Rewrite(const std::string& input, const std::string& output) {
    ElfFile elf = ReadElf(input);
    const Bytes& info = elf.Contents(".debug_info");
    const Bytes& abbrev = elf.Contents(".debug_abbrev");
    const Bytes& strings = elf.Contents(".debug_str");
    const Bytes& loc = elf.Contents(".debug_loc");
    if (info.empty() || abbrev.empty()) Fail(input + " has no DWARF information");

    std::vector<std::vector<Die>> units;
    std::vector<std::pair<uint16_t, uint8_t>> headers;
    for (size_t base = 0; base < info.size();) {
        size_t end = base + 4 + Be32(info, base);
        if (end > info.size()) Fail("unit past the end of .debug_info");
        size_t o = base + 11;
        auto abbrevs = ReadAbbrevs(abbrev, Be32(info, base + 6));
        units.push_back(Parser(info, strings, base).Siblings(o, end, abbrevs));
        headers.emplace_back(Be16(info, base + 4), info.at(base + 10));
        base = end;
    }
    Writer writer;
    for (size_t i = 0; i < units.size(); ++i) {
        RebaseFrames(units[i], loc, std::nullopt);
        writer.Unit(units[i], headers[i].first, headers[i].second);
    }
    Bytes newInfo, newAbbrev;
    writer.Write(newInfo, newAbbrev);
    elf.Find(".debug_info")->contents = std::move(newInfo);
    elf.Find(".debug_abbrev")->contents = std::move(newAbbrev);
    for (size_t i = 0; i < elf.sections.size(); ++i)
        if (elf.sections[i].name == ".debug_str") RemoveSection(elf, i);
    WriteElf(elf, output);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dwarf_rewrite <elf in> <elf out>\n");
        return 2;
    }
    try {
        Rewrite(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dwarf_rewrite: %s\n", e.what());
        return 1;
    }
    return 0;
}
