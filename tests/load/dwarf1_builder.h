// Writes DWARF 1 debug and line sections from a description, as the
// format's published layout has them: each entry {length, tag, attributes
// (code = name << 4 | form, value)}, its children after it ended by a null
// entry of 4 bytes, AT_sibling pointing past them; a line table per unit
// {length, base address, entries {line, position, address offset}}. The
// sections go into a copy of a program the cross compiler built, in place
// of its own debug information.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "load/elf_builder.h"
#include "oracle/host_process.h"

namespace dwarf1 {

// Values written as each entry's 2-byte tag by DebugSection::Emit; kPaddingEntry below uses the
// same field but Emit never writes it as a tag.
enum Tag : uint16_t {
    kArray = 0x01,
    kClass = 0x02,
    kEnumeration = 0x04,
    kFormalParameter = 0x05,
    kGlobalSubroutine = 0x06,
    kGlobalVariable = 0x07,
    kLexicalBlock = 0x0B,
    kLocalVariable = 0x0C,
    kMember = 0x0D,
    kCompileUnit = 0x11,
    kStructure = 0x13,
    kSubroutine = 0x14,
    kSubroutineType = 0x15,
    kTypedef = 0x16,
    kUnion = 0x17,
    kInheritance = 0x1C,
    kTypeTableReference = 0x4080,
};

// Fundamental types.
enum Fundamental : uint16_t {
    kChar = 0x01,
    kSignedChar = 0x02,
    kUnsignedChar = 0x03,
    kShort = 0x04,
    kUnsignedShort = 0x06,
    kInteger = 0x07,
    kUnsignedInteger = 0x09,
    kLong = 0x0A,
    kUnsignedLong = 0x0C,
    kPointer = 0x0D,
    kFloat = 0x0E,
    kDouble = 0x0F,
    kComplex = 0x11,
    kVoid = 0x14,
    kBoolean = 0x15,
    kLongLong = 0x8008,
};
// Bytes written ahead of the type inside ModFundType and ModUserType blocks, in the order the
// caller gives them, e.g. {kPointerTo, kConst} for count_nodes' list parameter.
enum ModifierCode : uint8_t { kPointerTo = 0x01, kReferenceTo = 0x02, kConst = 0x03, kVolatile = 0x04 };

// One attribute as Emit writes it: the 2-byte code, then value as given. Each references pair
// names a byte position in value where Emit overwrites 4 bytes with the debug-section offset of
// the entry with that id, so value must already hold a placeholder word there.
struct Attribute {
    uint16_t code;
    ByteString value;
    std::vector<std::pair<size_t, int>> references;   // value position -> entry id
};

// OwnSize counts it as 4 bytes, and Emit writes only its length word, skipping its tag and
// attributes.
constexpr uint16_t kPaddingEntry = 0xFFFF;   // 4 bytes of padding, no tag

// An entry and its subtree; its children are written right after it and closed by a 4-byte null
// entry.
struct Entry {
    uint16_t tag;
    std::vector<Attribute> attributes;
    std::vector<Entry> children;
    // With -1 the entry is laid out but cannot be referenced. Ids must be unique across all units
    // given to one DebugSection, because they share one offsets_ map and a later Layout overwrites
    // an earlier offset.
    int id = -1;   // for references to it
    // When true, OwnSize adds 6 bytes and Emit writes a sibling attribute holding the offset just
    // past the entry's children.
    bool sibling = true;
    // Zero means the real OwnSize. A nonzero value changes only the written length word, so
    // layout, sibling pointers and references still follow the real size.
    uint32_t lengthOverride = 0;   // a length other than the real one
};

inline ByteString Word(uint32_t v)
{
    ByteString b;
    PutWord(b, v);
    return b;
}
inline ByteString Half(uint16_t v)
{
    ByteString b;
    PutHalf(b, v);
    return b;
}

// ---- Attributes ----
inline Attribute Name(const std::string& text)
{
    ByteString b;
    PutText(b, text);
    return {0x0038, b, {}};
}
inline Attribute FundType(uint16_t type) { return {0x0055, Half(type), {}}; }
// The 4-byte zero is a placeholder; reference {0, id} makes Emit replace it with entry id's
// offset, and offsets_.at throws std::out_of_range if no laid-out entry has that id.
inline Attribute UserType(int id) { return {0x0072, Word(0), {{0, id}}}; }
// Prefixes the block with its 2-byte length and shifts every reference position by those 2 bytes,
// so positions given relative to the block still land on their placeholders. refs is a by-value
// copy, so the caller's list is untouched.
inline Attribute Block2(uint16_t code, const ByteString& block, std::vector<std::pair<size_t, int>> refs = {})
{
    ByteString b = Half(static_cast<uint16_t>(block.size()));
    Append(b, block);
    for (auto& r : refs)
        r.first += 2;
    return {code, b, refs};
}
inline Attribute ModFundType(const ByteString& modifiers, uint16_t type)
{
    ByteString b = modifiers;
    Append(b, Half(type));
    return Block2(0x0063, b);
}
// The placeholder follows the modifiers, so its position in the block is modifiers.size(); for
// {kPointerTo} that is 1, which Block2 turns into 3.
inline Attribute ModUserType(const ByteString& modifiers, int id)
{
    ByteString b = modifiers;
    Append(b, Word(0));
    return Block2(0x0083, b, {{modifiers.size(), id}});
}
inline Attribute Location(const ByteString& atoms) { return Block2(0x0023, atoms); }
inline Attribute ByteSize(uint32_t n) { return {0x00B6, Word(n), {}}; }
inline Attribute BitOffset(uint16_t n) { return {0x00C5, Half(n), {}}; }
inline Attribute BitSize(uint32_t n) { return {0x00D6, Word(n), {}}; }
inline Attribute StmtList(uint32_t offset) { return {0x0106, Word(offset), {}}; }
inline Attribute LowPc(uint32_t a) { return {0x0111, Word(a), {}}; }
inline Attribute HighPc(uint32_t a) { return {0x0121, Word(a), {}}; }
inline Attribute Language(uint32_t l) { return {0x0136, Word(l), {}}; }
inline Attribute MemberOf(int id) { return {0x0142, Word(0), {{0, id}}}; }
inline Attribute CompDir(const std::string& text)
{
    ByteString b;
    PutText(b, text);
    return {0x01B8, b, {}};
}
inline Attribute AbstractOrigin(int id) { return {0x02B2, Word(0), {{0, id}}}; }
inline Attribute Virtual() { return {0x0308, ByteString{0}, {}}; }
// For codes and values the helpers do not build, passed through with no references.
inline Attribute Raw(uint16_t code, const ByteString& value) { return {code, value, {}}; }

// Element list of an enumeration: {value of `size` bytes, name}.
inline Attribute ElementList(const std::vector<std::pair<int32_t, std::string>>& elements, unsigned size = 4)
{
    ByteString list;
    for (const auto& [value, name] : elements) {
        // Each value is written most-significant byte first, keeping its low `size` bytes: -2
        // gives FF FF FF FE with size 4 and FF FE with size 2.
        for (int shift = 8 * static_cast<int>(size) - 8; shift >= 0; shift -= 8)
            list.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        PutText(list, name);
    }
    // The element list gets a 4-byte length prefix, unlike the 2-byte one Block2 writes.
    ByteString b = Word(static_cast<uint32_t>(list.size()));
    Append(b, list);
    return {0x00F4, b, {}};
}

// Subscript data items.
struct Subscripts {
    ByteString bytes;
    // Positions here are relative to bytes; Done's Block2 moves them past the block's length
    // prefix.
    std::vector<std::pair<size_t, int>> refs;
    // Appends one dimension with fixed bounds: a 0x00 format byte, the index type, then low and
    // high as words. The high bound is inclusive, so Bounds(0, 3) of byte gives the 4-byte array
    // inside the 4-byte union word.
    Subscripts& Bounds(uint32_t low, uint32_t high, uint16_t indexType = kInteger)
    {
        bytes.push_back(0x00);
        Append(bytes, Half(indexType));
        Append(bytes, Word(low));
        Append(bytes, Word(high));
        return *this;
    }
    // Here the low bound is a zero word, and the high bound is a location block with its own
    // 2-byte length.
    Subscripts& VariableHigh(const ByteString& location, uint16_t indexType = kInteger)
    {
        bytes.push_back(0x01);
        Append(bytes, Half(indexType));
        Append(bytes, Word(0));
        Append(bytes, Half(static_cast<uint16_t>(location.size())));
        Append(bytes, location);
        return *this;
    }
    // The element type is written as an embedded attribute: format byte 0x08, then the same code
    // and value that FundType produces.
    Subscripts& ElementFund(uint16_t type)
    {
        bytes.push_back(0x08);
        Append(bytes, Half(0x0055));
        Append(bytes, Half(type));
        return *this;
    }
    // The reference position is recorded before the placeholder word is appended, so it points at
    // that word.
    Subscripts& ElementUser(int id)
    {
        bytes.push_back(0x08);
        Append(bytes, Half(0x0072));
        refs.push_back({bytes.size(), id});
        Append(bytes, Word(0));
        return *this;
    }
    // The embedded block's length counts the modifiers plus the 4-byte placeholder, which is the
    // same layout ModUserType's Block2 writes.
    Subscripts& ElementModUser(const ByteString& modifiers, int id)
    {
        bytes.push_back(0x08);
        Append(bytes, Half(0x0083));
        Append(bytes, Half(static_cast<uint16_t>(modifiers.size() + 4)));
        Append(bytes, modifiers);
        refs.push_back({bytes.size(), id});
        Append(bytes, Word(0));
        return *this;
    }
    Subscripts& Item(const ByteString& raw)
    {
        Append(bytes, raw);
        return *this;
    }
    Attribute Done() const { return Block2(0x00A3, bytes, refs); }
};

// ---- Location atoms ----
inline ByteString Atom(uint8_t op, uint32_t operand)
{
    // Every atom is an op byte followed by a 4-byte operand; Add is the only one built with no
    // operand.
    ByteString b{op};
    Append(b, Word(operand));
    return b;
}
inline ByteString Reg(uint32_t r) { return Atom(0x01, r); }
inline ByteString BaseReg(uint32_t r) { return Atom(0x02, r); }
inline ByteString Addr(uint32_t a) { return Atom(0x03, a); }
inline ByteString Const(uint32_t c) { return Atom(0x04, c); }
inline ByteString Add() { return {0x07}; }
// Takes its left side by value, so a chain such as BaseReg(30) + Const(x) + Add() builds a fresh
// string without altering its parts.
inline ByteString operator+(ByteString a, const ByteString& b)
{
    Append(a, b);
    return a;
}
// A frame-relative place: the frame pointer plus an offset.
inline ByteString Frame(int32_t offset) { return BaseReg(30) + Const(static_cast<uint32_t>(offset)) + Add(); }
// A member's place: its byte offset.
inline ByteString MemberAt(uint32_t offset) { return Const(offset) + Add(); }

// ---- The debug section ----
class DebugSection {
public:
    // Two passes are needed. Layout first records every id's offset and every entry's end, so Emit
    // can write references and sibling pointers to entries that come later. Units follow each
    // other from offset 0, with no null entry after the last one.
    explicit DebugSection(const std::vector<Entry>& units)
    {
        uint32_t at = 0;
        for (const Entry& unit : units)
            at = Layout(unit, at);
        for (const Entry& unit : units)
            Emit(unit);
    }
    const ByteString& Bytes() const { return bytes_; }
    // Throws std::out_of_range for an id that no laid-out entry carried.
    uint32_t OffsetOf(int id) const { return offsets_.at(id); }

private:
    // 6 covers the length word and tag. A sibling attribute adds its 2-byte code and 4-byte value,
    // and every attribute adds 2 plus its value size. For example, a sibling entry with LowPc and
    // HighPc is 6+6+6+6 = 24.
    static uint32_t OwnSize(const Entry& e)
    {
        if (e.tag == kPaddingEntry)
            return 4;
        uint32_t n = 6 + (e.sibling ? 6 : 0);
        for (const Attribute& a : e.attributes)
            n += 2 + static_cast<uint32_t>(a.value.size());
        return n;
    }
    // The offset after the entry and its children (with their null entry).
    uint32_t Layout(const Entry& e, uint32_t at)
    {
        if (e.id >= 0)
            offsets_[e.id] = at;
        uint32_t end = at + OwnSize(e);
        if (!e.children.empty()) {
            for (const Entry& child : e.children)
                end = Layout(child, end);
            // The 4 is the null entry Emit writes after the children; an entry without children
            // gets none.
            end += 4;
        }
        // Keyed by the entry's address, so Emit must walk the very objects Layout walked, which
        // the constructor ensures by using the same units reference for both.
        ends_[&e] = end;
        return end;
    }
    void Emit(const Entry& e)
    {
        // The length word counts only the entry's own bytes, not its children's.
        PutWord(bytes_, e.lengthOverride ? e.lengthOverride : OwnSize(e));
        if (e.tag == kPaddingEntry)
            return;
        PutHalf(bytes_, e.tag);
        if (e.sibling) {
            PutHalf(bytes_, 0x0012);
            // The value is where the next sibling, or the parent's null entry, begins.
            PutWord(bytes_, ends_.at(&e));
        }
        for (const Attribute& a : e.attributes) {
            PutHalf(bytes_, a.code);
            // References are patched in a copy, so the const Entry stays unchanged. Each one
            // writes the target's offset high byte first into the 4 bytes at its position, and
            // value.at throws if those bytes lie outside the value.
            ByteString value = a.value;
            for (const auto& [position, id] : a.references)
                for (int i = 0; i < 4; ++i)
                    value.at(position + i) = static_cast<uint8_t>(offsets_.at(id) >> (24 - 8 * i));
            Append(bytes_, value);
        }
        if (!e.children.empty()) {
            for (const Entry& child : e.children)
                Emit(child);
            PutWord(bytes_, 4);   // the null entry that ends the children
        }
    }

    ByteString bytes_;
    // Entry id to its offset from the start of the section.
    std::map<int, uint32_t> offsets_;
    // Entry address to the offset just past its subtree and null entry.
    std::map<const Entry*, uint32_t> ends_;
};

// ---- The line section ----
struct LineRow {
    uint32_t line;
    // The absolute address; AddTable stores it as an offset from the table's base.
    uint32_t address;
};
// Tables are appended one after another, and the offset AddTable returns is what the unit's
// StmtList must carry.
class LineSection {
public:
    // The table of one unit; its statement-list offset.
    uint32_t AddTable(uint32_t base, const std::vector<LineRow>& rows, uint16_t position = 0xFFFF)
    {
        uint32_t at = static_cast<uint32_t>(bytes_.size());
        // The length is 8 header bytes (this word and base) plus 10 per row (4 line, 2 position, 4
        // offset), including the terminating row; 3 rows give 8+10*4 = 48.
        PutWord(bytes_, 8 + 10 * static_cast<uint32_t>(rows.size() + 1));
        PutWord(bytes_, base);
        for (const LineRow& r : rows) {
            PutWord(bytes_, r.line);
            PutHalf(bytes_, position);
            // The offset is unsigned, so every row's address must be at or above base.
            PutWord(bytes_, r.address - base);
        }
        PutWord(bytes_, 0);   // line 0 ends the table
        PutHalf(bytes_, 0xFFFF);
        PutWord(bytes_, 0);
        return at;
    }
    ByteString& Bytes() { return bytes_; }

private:
    ByteString bytes_;
};

inline void WriteBytes(const std::string& path, const ByteString& b)
{
    // Failures to open or write the file are not reported here.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A copy of `base` whose DWARF 2 sections are replaced by the DWARF 1
// ones, with further symbols (name, address) when given: the copy's path.
inline std::string WriteProgram(const std::string& base, const std::string& to, const ByteString& debug,
                                const ByteString& line,
                                const std::vector<std::pair<std::string, uint32_t>>& symbols = {})
{
    // The sections are staged in files beside `to` because objcopy's --add-section reads their
    // contents from a file.
    std::string debugFile = to + ".debug", lineFile = to + ".line";
    WriteBytes(debugFile, debug);
    WriteBytes(lineFile, line);
    // --wildcard lets ".debug_*" drop every DWARF 2 section along with .comment, before the DWARF
    // 1 sections are added as .debug and .line.
    std::vector<std::string> argv{"mips-linux-gnu-objcopy",
                                  "--wildcard",
                                  "-R",
                                  ".debug_*",
                                  "-R",
                                  ".comment",
                                  "--add-section",
                                  ".debug=" + debugFile,
                                  "--add-section",
                                  ".line=" + lineFile};
    for (const auto& [name, address] : symbols)
        argv.insert(argv.end(), {"--add-symbol", name + "=" + std::to_string(address) + ",global"});
    argv.insert(argv.end(), {base, to});
    oracle::ProcessResult r = oracle::RunProcess(argv);
    // The staged files are removed whether or not objcopy succeeded; on failure the caller gets ""
    // instead of the path.
    std::filesystem::remove(debugFile);
    std::filesystem::remove(lineFile);
    return r.exitStatus == 0 ? to : "";
}

}   // namespace dwarf1
