// The load tests' unoptimised program (types.c and scopes.c) described in
// DWARF 1, as a compiler of that format would have written it: types,
// members and bit fields as C lays them out on the big-endian target;
// code addresses, line rows and frame offsets from the program itself
// (its symbols, its DWARF 2 line table and locations, and each function's
// stack adjustment).
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "load/dwarf1_builder.h"
#include "oracle/dwarf_walk.h"
#include "oracle/elf_image.h"

namespace dwarf1 {

// Filled by ReadFacts and read by TypesUnit, ScopesUnit and DescribedProgram. Every lookup there
// uses at, so a name the program lacks throws std::out_of_range.
struct ProgramFacts {
    std::map<std::string, std::pair<uint32_t, uint32_t>> functions;   // name -> [low, high)
    std::map<std::string, uint32_t> objects;                          // name without its .N -> address
    std::map<std::string, std::vector<LineRow>> rows;                 // file -> rows in table order
    std::map<std::string, int32_t> frameOffsets;                      // "function.variable" -> from the frame pointer
    std::map<std::string, int32_t> entryOffsets;                      // the same, from the stack pointer at the entry
    uint32_t blockLow = 0, blockHigh = 0;                             // the block of depth
};

// Only the tool's output is used; its exit status is ignored.
inline std::vector<std::string> ToolLines(const std::vector<std::string>& argv)
{
    std::vector<std::string> lines;
    std::istringstream in(oracle::RunProcess(argv).output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Reads four bytes most-significant first, as the big-endian target stores them; at throws if
// fewer than four bytes follow `at`.
inline uint32_t BigWord(const std::vector<uint8_t>& b, size_t at = 0)
{
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}

inline ProgramFacts ReadFacts(const std::string& file)
{
    ProgramFacts f;
    // nm -S prints address, size, type and name; lines that do not parse into all four fields are
    // skipped.
    for (const std::string& line : ToolLines({"mips-linux-gnu-nm", "-S", file})) {
        std::istringstream in(line);
        std::string address, size, type, name;
        if (!(in >> address >> size >> type >> name))
            continue;
        uint32_t a = static_cast<uint32_t>(std::stoull(address, nullptr, 16));
        // A text symbol gives [low, high) from its address and size. Every other symbol is kept as
        // an object under its name cut at the first '.', so "x.2" becomes "x", and a later
        // duplicate overwrites an earlier one.
        if (type == "T" || type == "t")
            f.functions[name] = {a, a + static_cast<uint32_t>(std::stoul(size, nullptr, 16))};
        else
            f.objects[name.substr(0, name.find('.'))] = a;
    }
    for (const std::string& row : ToolLines({"mips-linux-gnu-readelf", "--debug-dump=decodedline", file})) {
        std::istringstream in(row);
        std::string name, line, address;
        // Only rows whose address field starts with "0x" and whose line field starts with a digit
        // are kept, which drops headers. Rows keep readelf's order under their file name.
        if ((in >> name >> line >> address) && address.rfind("0x", 0) == 0 && std::isdigit(uint8_t(line[0])))
            f.rows[name].push_back(
                {static_cast<uint32_t>(std::stoul(line)), static_cast<uint32_t>(std::stoul(address, nullptr, 16))});
    }
    std::string error;
    std::optional<oracle::ElfImage> image = oracle::ReadElfImage(file, &error);
    const oracle::ElfSection* text = image->Section(".text");
    auto section = [&](const char* name) { return image->Section(name)->bytes; };
    std::vector<oracle::DwarfDie> dies;
    oracle::WalkDwarfInfo(section(".debug_info"), section(".debug_abbrev"), section(".debug_str"), &dies, &error);
    std::string function;
    int32_t frameSize = 0;
    // DIEs come in order, so function and frameSize hold the latest DW_TAG_subprogram whose name
    // nm knows. Every variable or parameter after it is filed under that function.
    for (const oracle::DwarfDie& d : dies) {
        if (d.tag == 0x2E && f.functions.count(d.name)) {
            function = d.name;
            // The first instruction's low 16 bits are the signed stack adjustment; 0xFFE0 is -32,
            // so frameSize becomes 32.
            uint32_t first = BigWord(text->bytes, f.functions[d.name].first - text->addr);
            frameSize = -static_cast<int16_t>(first & 0xFFFF);   // addiu sp,sp,-size
        } else if (d.tag == 0x0B && d.attributes.count(0x11)) {
            // Only a DW_TAG_lexical_block with DW_AT_low_pc is taken, and a later one overwrites
            // an earlier one. DW_AT_high_pc is read as a 4-byte address.
            f.blockLow = BigWord(d.attributes.at(0x11));
            f.blockHigh = BigWord(d.attributes.at(0x12));
        }
        auto location = d.attributes.find(0x02);   // a block1: its length, DW_OP_fbreg, the offset
        // Only DW_TAG_variable and DW_TAG_formal_parameter locations whose first op, after the
        // length byte, is DW_OP_fbreg are used; the SLEB128 after that op is the offset.
        if ((d.tag == 0x34 || d.tag == 0x05) && location != d.attributes.end() && location->second.at(1) == 0x91) {
            const auto offset = static_cast<int32_t>(oracle::Sleb(location->second, 2));
            f.entryOffsets[function + "." + d.name] = offset;
            // Adding the frame size turns the fbreg offset into one from the frame pointer: fbreg
            // -8 in a 32-byte frame becomes 24.
            f.frameOffsets[function + "." + d.name] = offset + frameSize;
        }
    }
    return f;
}

// Entry ids.
enum Id {
    // Ids start at 1. They must not clash with ids in DescribedProgram's `before` entries, since
    // all units share one offsets_ map.
    kByte = 1,
    kFlags,
    kWord,
    kWordBytes,
    kColour,
    kNode,
    kNodeName,
    kNodeGrid,
    kNodeT,
    kIncomplete,
    kHandlerType,
    kNodes,
};

inline Entry Member(const std::string& name, Attribute type, uint32_t offset)
{
    return {kMember, {Name(name), type, Location(MemberAt(offset))}, {}};
}
// unitBytes is the storage unit's size, offset the unit's byte offset in the structure, and
// bitOffset counted within that unit.
inline Entry BitField(const std::string& name, Attribute type, uint32_t unitBytes, uint32_t offset, uint16_t bitOffset,
                      uint32_t bits)
{
    return {kMember,
            {Name(name), type, ByteSize(unitBytes), BitOffset(bitOffset), BitSize(bits), Location(MemberAt(offset))},
            {}};
}
inline Entry Variable(uint16_t tag, const std::string& name, Attribute type, const ByteString& place)
{
    return {tag, {Name(name), type, Location(place)}, {}};
}
inline Attribute Int() { return FundType(kInteger); }

// Every referenced type entry comes before its first user, except node's own next pointer; the two
// passes of DebugSection resolve that forward reference too.
inline Entry TypesUnit(const ProgramFacts& f, uint32_t stmtList)
{
    const auto [low, high] = f.functions.at("count_nodes");
    // mode and level share the 4-byte unit at offset 0, and sign sits at bit 8 of it. small is a
    // 1-byte unit at byte 1, and wide a 2-byte unit at byte 2; together they fill ByteSize 4.
    Entry flags{kStructure,
                {Name("flags"), ByteSize(4)},
                {BitField("mode", FundType(kUnsignedInteger), 4, 0, 0, 3),
                 BitField("level", FundType(kUnsignedInteger), 4, 0, 3, 5), BitField("sign", Int(), 4, 0, 8, 4),
                 BitField("small", UserType(kByte), 1, 1, 4, 2),
                 BitField("wide", FundType(kUnsignedShort), 2, 2, 0, 16)},
                kFlags};
    Entry word{kUnion,
               {Name("word"), ByteSize(4)},
               {Member("i", Int(), 0), Member("f", FundType(kFloat), 0), Member("b", UserType(kWordBytes), 0)},
               kWord};
    // The offsets give 72 bytes: flags ends at 52 and big starts at 56, consistent with an
    // 8-byte-aligned long long, then opaque at 64 and 4 bytes of tail padding.
    Entry node{kStructure,
               {Name("node"), ByteSize(72)},
               {Member("key", Int(), 0), Member("name", UserType(kNodeName), 4),
                Member("grid", UserType(kNodeGrid), 12), Member("next", ModUserType({kPointerTo}, kNode), 36),
                Member("value", UserType(kWord), 40), Member("colour", UserType(kColour), 44),
                Member("flags", UserType(kFlags), 48), Member("big", ModFundType({kConst, kVolatile}, kLongLong), 56),
                Member("opaque", ModFundType({kPointerTo}, kVoid), 64)},
               kNode};
    // The parameter types come from unnamed formal-parameter children; the handler global points
    // to this entry through its id.
    Entry handler{kSubroutineType,
                  {Int()},
                  {{kFormalParameter, {Int()}, {}}, {kFormalParameter, {FundType(kChar)}, {}}},
                  kHandlerType};
    // These are offsets from the frame pointer, which Frame turns into base register 30 plus the
    // offset.
    const int32_t n = f.frameOffsets.at("count_nodes.n"), list = f.frameOffsets.at("count_nodes.list");
    Entry countNodes{kGlobalSubroutine,
                     {Name("count_nodes"), Int(), LowPc(low), HighPc(high)},
                     {Variable(kFormalParameter, "list", ModUserType({kPointerTo, kConst}, kNodeT), Frame(list)),
                      Variable(kLocalVariable, "n", Int(), Frame(n))}};
    auto global = [&](const std::string& name, Attribute type) {
        return Variable(kGlobalVariable, name, type, Addr(f.objects.at(name)));
    };
    return {kCompileUnit,
            {Name("/work/tests/types.c"), LowPc(low), HighPc(high), StmtList(stmtList)},
            {{kTypedef, {Name("byte"), FundType(kUnsignedChar)}, {}, kByte},
             flags,
             {kArray, {Subscripts().Bounds(0, 3).ElementUser(kByte).Done()}, {}, kWordBytes},
             word,
             {kEnumeration,
              {Name("colour"), ByteSize(4), ElementList({{-2, "DEEP"}, {6, "BLUE"}, {5, "GREEN"}, {0, "RED"}})},
              {},
              kColour},
             {kArray, {Subscripts().Bounds(0, 6).ElementFund(kChar).Done()}, {}, kNodeName},
             {kArray, {Subscripts().Bounds(0, 2).Bounds(0, 3).ElementFund(kShort).Done()}, {}, kNodeGrid},
             node,
             {kTypedef, {Name("node_t"), UserType(kNode)}, {}, kNodeT},
             {kStructure, {Name("incomplete")}, {}, kIncomplete},
             {kArray, {Subscripts().Bounds(0, 1).ElementUser(kNodeT).Done()}, {}, kNodes},
             global("nodes", UserType(kNodes)),
             global("dangling", ModUserType({kPointerTo}, kIncomplete)),
             global("palette", UserType(kColour)),
             global("scratch", UserType(kWord)),
             global("counter64", FundType(kLongLong)),
             global("ratio", FundType(kDouble)),
             global("ready", FundType(kBoolean)),
             handler,
             global("handler", ModUserType({kPointerTo}, kHandlerType)),
             countNodes}};
}

inline Entry ScopesUnit(const ProgramFacts& f, uint32_t stmtList)
{
    auto function = [&](const std::string& name) { return f.functions.at(name); };
    auto frame = [&](const std::string& variable) { return Frame(f.frameOffsets.at(variable)); };
    // The unit spans from square's start to main's end, which covers depth only if scopes.c's code
    // lies in that order.
    const uint32_t low = function("square").first, high = function("main").second;
    Entry square{kSubroutine,
                 {Name("square"), Int(), LowPc(function("square").first), HighPc(function("square").second)},
                 {Variable(kFormalParameter, "x", Int(), frame("square.x"))}};
    Entry block{kLexicalBlock,
                {LowPc(f.blockLow), HighPc(f.blockHigh)},
                {Variable(kLocalVariable, "inner", Int(), frame("depth.inner")),
                 Variable(kLocalVariable, "seen", ModFundType({kVolatile}, kInteger), frame("depth.seen"))}};
    // calls is described as a local of depth but placed at a fixed address from nm rather than in
    // the frame; the lexical block takes its range from the DWARF 2 block ReadFacts found.
    Entry depth{kGlobalSubroutine,
                {Name("depth"), Int(), LowPc(function("depth").first), HighPc(function("depth").second)},
                {Variable(kFormalParameter, "n", Int(), frame("depth.n")),
                 Variable(kLocalVariable, "calls", Int(), Addr(f.objects.at("calls"))),
                 Variable(kLocalVariable, "here", Int(), frame("depth.here")), block}};
    Entry main{kGlobalSubroutine,
               {Name("main"), Int(), LowPc(function("main").first), HighPc(function("main").second)},
               {Variable(kLocalVariable, "result", Int(), frame("main.result"))}};
    return {kCompileUnit,
            {Name("/work/tests/scopes.c"), LowPc(low), HighPc(high), StmtList(stmtList), CompDir("/work/tests")},
            {Variable(kLocalVariable, "hits", Int(), Addr(f.objects.at("hits"))),
             Variable(kGlobalVariable, "total", Int(), Addr(f.objects.at("total"))), square, depth, main}};
}

// The program in DWARF 1 at `to`, its units after the entries `before`
// (the first unit of a tool chain that merges its units into it): its
// path, "" when it could not be made.
inline std::string DescribedProgram(const std::string& base, const std::string& to, std::vector<Entry> before = {})
{
    ProgramFacts f = ReadFacts(base);
    LineSection lines;
    // Each table's base is the start of its unit's first function; the returned offsets become the
    // units' StmtList values.
    uint32_t types = lines.AddTable(f.functions.at("count_nodes").first, f.rows.at("types.c"));
    uint32_t scopes = lines.AddTable(f.functions.at("square").first, f.rows.at("scopes.c"));
    // The entries in `before` come first, so the first unit in the section is theirs and these two
    // follow it.
    before.push_back(TypesUnit(f, types));
    before.push_back(ScopesUnit(f, scopes));
    DebugSection debug(before);
    // Returns "" when objcopy fails; ReadFacts and the unit builders throw before this if a needed
    // function, file or variable is missing.
    return WriteProgram(base, to, debug.Bytes(), lines.Bytes());
}

}   // namespace dwarf1
