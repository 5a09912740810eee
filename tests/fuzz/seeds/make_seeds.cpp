// Writes the seeds that no GNU tool makes: the load tests' unoptimised
// program described in DWARF 1 and in ECOFF symbolic information, a small
// COFF program behind each kind of a.out header, and type-table files.
//
//   make_seeds <program-O0.elf> <dwarf1 dir> <ecoff dir> <coff dir> <type-table dir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "load/coff_builder.h"
#include "load/dwarf1_program.h"
#include "load/ecoff_program.h"
#include "program/debug_store.h"
#include "program/name_pool.h"
#include "program/types.h"

namespace {

constexpr uint32_t kText = 0x80200000, kData = 0x80210000;

// A unit with a structure of bit fields, an enumeration, an array, a
// function with its lines, blocks and locals, and a long name.
coff::Description CoffProgram()
{
    using namespace coff;
    Description d;
    d.sections = {{".text", kText, kText, ByteString(0x40, 0), {}}, {".data", kData, kData, ByteString(0x20, 0), {}, 0x40}};
    std::vector<Symbol>& s = d.symbols;
    s.push_back({".file", 0, -2, 0, C_FILE, {Aux().Text("seed.c")}});
    const uint32_t tag = IndexOf(s, s.size());
    s.push_back({"bits", 0, -1, T_STRUCT, C_STRTAG, {TagAux(0, 8)}});
    s.push_back({"mode", 0, -1, T_UINT, C_FIELD, {FieldAux(3)}});
    s.push_back({"level", 3, -1, T_UINT, C_FIELD, {FieldAux(13)}});
    s.push_back({"count", 4, -1, T_SHORT, C_MOS, {}});
    s.push_back({".eos", 8, -1, 0, C_EOS, {TagAux(tag, 8)}});
    const uint32_t colour = IndexOf(s, s.size());
    s.push_back({"colour", 0, -1, T_ENUM, C_ENTAG, {TagAux(0, 4)}});
    s.push_back({"RED", 0, -1, 0, C_MOE, {}});
    s.push_back({"DEEP", static_cast<uint32_t>(-2), -1, 0, C_MOE, {}});
    s.push_back({".eos", 4, -1, 0, C_EOS, {TagAux(colour, 4)}});
    s.push_back({"g_bits", kData, 2, T_STRUCT, C_EXT, {TagAux(tag, 8)}});
    s.push_back({"g_grid", kData + 8, 2, Derive(T_SHORT, {DT_ARY}), C_EXT, {ArrayAux(12, {6})}});
    s.push_back({"g_colour", kData + 0x14, 2, T_ENUM, C_EXT, {TagAux(colour, 4)}});
    s.push_back({std::string(300, 'n'), kData + 0x18, 2, T_INT, C_EXT, {}});
    s.push_back({"_start", kText, 1, T_NULL, C_EXT, {}});
    const uint32_t f = IndexOf(s, s.size());
    s.push_back({"main", kText + 0x10, 1, Derive(T_INT, {DT_FCN}), C_EXT, {FunctionAux(0x30, 0, 0)}});
    s.push_back({".bf", kText + 0x10, 1, 0, C_FCN, {BlockAux(3)}});
    s.push_back({"argc", 8, -1, T_INT, C_ARG, {}});
    s.push_back({"local", static_cast<uint32_t>(-8), -1, T_INT, C_AUTO, {}});
    s.push_back({".bb", kText + 0x14, 1, 0, C_BLOCK, {BlockAux(4)}});
    s.push_back({"inner", static_cast<uint32_t>(-12), -1, Derive(T_CHAR, {DT_PTR}), C_AUTO, {}});
    s.push_back({".eb", kText + 0x28, 1, 0, C_BLOCK, {BlockAux(8)}});
    s.push_back({".ef", kText + 0x3C, 1, 0, C_FCN, {BlockAux(9)}});
    s[0].value = IndexOf(s, s.size());
    d.sections[0].lines = {{f, 0}, {kText + 0x14, 1}, {kText + 0x20, 2}, {kText + 0x30, 5}};
    return d;
}

// The COFF program behind each a.out header the reader tells apart: the
// plain one, the MIPS one whose word at 48 is a register mask, and a
// longer one whose word at 48 counts the symbols.
void WriteCoffPrograms(const std::string& directory)
{
    const std::pair<uint16_t, const char*> headers[] = {{28, "seed"}, {56, "mips-aout"}, {60, "long-aout"}};
    for (const auto& [size, name] : headers) {
        coff::Description d = CoffProgram();
        d.optionalHeader = ByteString(size, 0);
        coff::Layout layout = coff::Write(d);
        if (size == 60) {
            ecoff::SetBig(layout.bytes, 20 + 48, layout.symbolCount);
            ecoff::SetBig(layout.bytes, 12, 3);
        }
        dwarf1::WriteBytes(directory + "/" + name + ".coff", layout.bytes);
    }
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A type-table file whose first type is a structure tag on pool page 2,
// with `poolPages` pages in all (2: no pool page of its own).
std::vector<uint8_t> TypeTable(uint16_t poolPages)
{
    const uint8_t tag[] = {8, kStructType, 0, 0, kNameItem, 3, 't', 'a', 'g'};
    std::vector<uint8_t> b(256 + kPageSize, 0);
    Put16(b, 0, 4);
    Put16(b, 2, 1);
    Put16(b, 4, kTypesPerPage);
    b[6] = 1;
    Put16(b, 10, sizeof tag);
    Put16(b, 12, poolPages);
    if (poolPages > 2) {
        const NameHandle slot = 2u << 16;
        std::memcpy(b.data() + 256, &slot, sizeof slot);
        std::vector<uint8_t> pool(kPageSize, 0);
        std::memcpy(pool.data(), tag, sizeof tag);
        b.insert(b.end(), pool.begin(), pool.end());
    }
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: make_seeds program-O0.elf dwarf1 ecoff coff type-table\n");
        return 2;
    }
    const std::string program = argv[1];
    for (int i = 2; i < argc; ++i)
        std::filesystem::create_directories(argv[i]);
    // Also as a tool chain that merges its units into a first one without
    // range or lines writes it.
    const dwarf1::Entry first{dwarf1::kCompileUnit, {dwarf1::Name("first.c")}, {}};
    bool made = !dwarf1::DescribedProgram(program, std::string(argv[2]) + "/program-O0.elf").empty() &&
                !dwarf1::DescribedProgram(program, std::string(argv[2]) + "/merged-O0.elf", {first}).empty() &&
                !ecoff::DescribedProgram(program, std::string(argv[3]) + "/program-O0.described.ecoff").empty();
    WriteCoffPrograms(argv[4]);
    dwarf1::WriteBytes(std::string(argv[5]) + "/with-pool.tbl", TypeTable(3));
    dwarf1::WriteBytes(std::string(argv[5]) + "/types-only.tbl", TypeTable(2));
    if (!made)
        std::fprintf(stderr, "make_seeds: the described programs could not be made\n");
    return made ? 0 : 1;
}
