#include "sample/dwarf_rewrite/debug_info.h"

#include <map>
#include <optional>
#include <tuple>

namespace dwarf_rewrite {
namespace {

enum : uint64_t {
    kFormAddr = 0x01, kFormBlock2 = 0x03, kFormBlock4 = 0x04, kFormData2 = 0x05,
    kFormData4 = 0x06, kFormData8 = 0x07, kFormString = 0x08, kFormBlock = 0x09,
    kFormBlock1 = 0x0A, kFormData1 = 0x0B, kFormFlag = 0x0C, kFormSdata = 0x0D,
    kFormStrp = 0x0E, kFormUdata = 0x0F, kFormRefAddr = 0x10, kFormRef1 = 0x11,
    kFormRef2 = 0x12, kFormRef4 = 0x13, kFormRef8 = 0x14, kFormRefUdata = 0x15,
    kAtLocation = 0x02, kAtFrameBase = 0x40, kTagSubprogram = 0x2E,
    kOpBreg29 = 0x8D, kOpReg29 = 0x6D, kOpFbreg = 0x91,
};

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

// In DWARF 2 a location or frame base of form data4 is a .debug_loc offset.
bool UsesLocationLists(const std::vector<Die>& dies) {
    for (const Die& die : dies) {
        for (const Attribute& a : die.attributes)
            if ((a.name == kAtLocation || a.name == kAtFrameBase) && a.form == kFormData4) return true;
        if (UsesLocationLists(die.kids)) return true;
    }
    return false;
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

}  // namespace

void RewriteDebugInfo(const Bytes& info, const Bytes& abbrev, const Bytes& strings, const Bytes& loc,
                      Bytes* newInfo, Bytes* newAbbrev, bool* usesLocationLists) {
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
    writer.Write(*newInfo, *newAbbrev);
    *usesLocationLists = false;
    for (const auto& unit : units) *usesLocationLists |= UsesLocationLists(unit);
}

}  // namespace dwarf_rewrite
