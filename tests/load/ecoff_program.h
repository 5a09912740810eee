// The load tests' unoptimised program (types.c and scopes.c) described in
// ECOFF symbolic information, as a compiler of that format would have
// written it, in the container that objcopy makes of the program: types,
// members and bit fields as C lays them out on the big-endian target;
// code addresses, line rows and frame offsets from the program itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "load/dwarf1_program.h"
#include "load/ecoff_builder.h"

namespace ecoff {

// Local symbols that types refer to, by their index in types.c's file.
struct TypesIndex {
    uint32_t byte, flags, word, colour, node, nodeT;
};

// A structure, union or enumeration: its symbols up to its end. The
// members are {name, type, bit offset}, a bit field by its type's width.
struct MemberDescription {
    std::string name;
    Type type;
    uint32_t bitOffset;
};
inline uint32_t Definition(File& f, uint8_t st, const std::string& name, uint32_t bytes,
                           const std::vector<MemberDescription>& members)
{
    const uint32_t own = f.Symbol(st, scInfo, name, bytes);
    for (const MemberDescription& m : members) {
        bool enumerator = m.type.bt == btNil && m.type.tq.empty();
        f.Symbol(stMember, m.type.bitWidth ? scBits : scInfo, m.name, m.bitOffset,
                 enumerator ? kIndexNil : f.TypeAux(m.type));
    }
    f.Symbol(stEnd, scInfo, name, 0, own);
    f.SetIndex(own, f.NextSymbol());
    return own;
}
inline Type Field(uint8_t bt, uint32_t width)
{
    Type t = Basic(bt);
    t.bitWidth = width;
    return t;
}
inline Type Array(Type element, std::vector<std::pair<int32_t, uint32_t>> dimensions)
{
    for (size_t i = 0; i < dimensions.size(); ++i)
        element.tq.push_back(tqArray);
    element.arrays = std::move(dimensions);
    return element;
}

// A procedure with its parameters and locals (frame offsets from the entry's
// stack pointer), its lines from the rows of its file within its range.
struct VariableDescription {
    uint8_t st;
    std::string name;
    Type type;
    int32_t offset;
};
inline void AddProcedure(File& f, const dwarf1::ProgramFacts& facts, const std::string& file, const std::string& name,
                         bool global, const std::vector<VariableDescription>& variables,
                         const std::vector<VariableDescription>& blockVariables = {})
{
    const auto [low, high] = facts.functions.at(name);
    const uint32_t result = f.Aux(0);
    f.TypeAux(Basic(btInt));
    const uint32_t own = f.Symbol(global ? stProc : stStaticProc, scText, name, low, result);
    auto variable = [&](const VariableDescription& v) {
        if (v.st == stStatic)
            f.Symbol(stStatic, scBss, v.name, facts.objects.at(v.name), f.TypeAux(v.type));
        else
            f.Symbol(v.st, scAbs, v.name, static_cast<uint32_t>(facts.entryOffsets.at(name + "." + v.name)),
                     f.TypeAux(v.type));
    };
    for (const VariableDescription& v : variables)
        variable(v);
    if (!blockVariables.empty()) {
        const uint32_t block = f.Symbol(stBlock, scText, "", facts.blockLow - low);
        for (const VariableDescription& v : blockVariables)
            variable(v);
        f.Symbol(stEnd, scText, "", facts.blockHigh - low, block);
    }
    f.Symbol(stEnd, scText, name, high - low, own);
    f.aux_[result] = f.NextSymbol();
    Procedure p{low, own, 0, -1, {}, high};
    for (const dwarf1::LineRow& r : facts.rows.at(file)) {
        if (r.address < low || r.address >= high)
            continue;
        if (!p.lines.empty() && p.lines.back().address == r.address)
            p.lines.back().line = r.line;
        else if (p.lines.empty() || r.address > p.lines.back().address)
            p.lines.push_back({r.line, r.address});
    }
    p.lnLow = static_cast<int32_t>(p.lines.front().line);
    f.AddProcedure(p);
}

inline File TypesFile(const dwarf1::ProgramFacts& facts)
{
    File f("types.c", facts.functions.at("count_nodes").first);
    const uint32_t file = f.Symbol(stFile, scText, "types.c", 0);
    TypesIndex t{};
    t.byte = f.Symbol(stTypedef, scInfo, "byte", 0, f.TypeAux(Basic(btUChar)));
    Type small = Ref(btTypedef, 0, t.byte);
    small.bitWidth = 2;
    t.flags = Definition(f, stBlock, "flags", 4,
                         {{"mode", Field(btUInt, 3), 0},
                          {"level", Field(btUInt, 5), 3},
                          {"sign", Field(btInt, 4), 8},
                          {"small", small, 12},
                          {"wide", Field(btUShort, 16), 16}});
    t.word = Definition(
        f, stUnion, "word", 4,
        {{"i", Basic(btInt), 0}, {"f", Basic(btFloat), 0}, {"b", Array(Ref(btTypedef, 0, t.byte), {{3, 8}}), 0}});
    t.colour = Definition(f, stEnum, "colour", 4,
                          {{"DEEP", {}, static_cast<uint32_t>(-2)}, {"BLUE", {}, 6}, {"GREEN", {}, 5}, {"RED", {}, 0}});
    // node refers to itself: its index is the next symbol's.
    const uint32_t node = f.NextSymbol();
    Definition(f, stStruct, "node", 72,
               {{"key", Basic(btInt), 0},
                {"name", Array(Basic(btChar), {{6, 8}}), 32},
                {"grid", Array(Basic(btShort), {{3, 16}, {2, 64}}), 96},
                {"next", Ref(btStruct, 0, node, {tqPtr}), 288},
                {"value", Ref(btUnion, 0, t.word), 320},
                {"colour", Ref(btEnum, 0, t.colour), 352},
                {"flags", Ref(btStruct, 0, t.flags), 384},
                {"big", Basic(btLong, {tqVol, tqConst}), 448},
                {"opaque", Basic(btNil, {tqPtr}), 512}});
    t.nodeT = f.Symbol(stTypedef, scInfo, "node_t", 0, f.TypeAux(Ref(btStruct, 0, node)));
    auto global = [&](const std::string& name, const Type& type) {
        f.Symbol(stGlobal, scBss, name, facts.objects.at(name), f.TypeAux(type));
    };
    global("nodes", Array(Ref(btTypedef, 0, t.nodeT), {{1, 576}}));
    global("dangling", Ref(btStruct, 0, 0, {tqPtr}));   // a structure the file does not describe
    global("palette", Ref(btEnum, 0, t.colour));
    global("scratch", Ref(btUnion, 0, t.word));
    global("ratio", Basic(btDouble));
    global("handler", Basic(btInt, {tqProc, tqPtr}));
    AddProcedure(f, facts, "types.c", "count_nodes", true,
                 {{stParam, "list", Ref(btTypedef, 0, t.nodeT, {tqPtr}), 0}, {stLocal, "n", Basic(btInt), 0}});
    f.Symbol(stEnd, scText, "types.c", 0, file);
    f.SetIndex(file, f.NextSymbol());
    return f;
}

inline File ScopesFile(const dwarf1::ProgramFacts& facts)
{
    File f("scopes.c", facts.functions.at("square").first);
    const uint32_t file = f.Symbol(stFile, scText, "scopes.c", 0);
    f.Symbol(stStatic, scBss, "hits", facts.objects.at("hits"), f.TypeAux(Basic(btInt)));
    f.Symbol(stGlobal, scBss, "total", facts.objects.at("total"), f.TypeAux(Basic(btInt)));
    AddProcedure(f, facts, "scopes.c", "square", false, {{stParam, "x", Basic(btInt), 0}});
    AddProcedure(
        f, facts, "scopes.c", "depth", true,
        {{stParam, "n", Basic(btInt), 0}, {stStatic, "calls", Basic(btInt), 0}, {stLocal, "here", Basic(btInt), 0}},
        {{stLocal, "inner", Basic(btInt), 0}, {stLocal, "seen", Basic(btInt, {tqVol}), 0}});
    AddProcedure(f, facts, "scopes.c", "main", true, {{stLocal, "result", Basic(btInt), 0}});
    f.Symbol(stEnd, scText, "scopes.c", 0, file);
    f.SetIndex(file, f.NextSymbol());
    return f;
}

inline ByteString ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The container objcopy makes of a program: its path, "" on failure.
inline std::string Container(const std::string& elf, const std::string& to)
{
    oracle::ProcessResult r = oracle::RunProcess({"mips-linux-gnu-objcopy", "-O", "ecoff-bigmips", elf, to});
    return r.exitStatus == 0 ? to : "";
}

// The program with its description at `to`.
inline std::string DescribedProgram(const std::string& elf, const std::string& to)
{
    const dwarf1::ProgramFacts facts = dwarf1::ReadFacts(elf);
    if (Container(elf, to).empty())
        return "";
    Written w = WithSymbolicInformation(ReadAll(to), {TypesFile(facts), ScopesFile(facts)});
    dwarf1::WriteBytes(to, w.bytes);
    return to;
}

}   // namespace ecoff
