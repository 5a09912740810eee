// The COFF and ECOFF reader: the containers objcopy makes of the cross
// compiler's programs hold the sections and symbols objdump lists; the
// load tests' program described in ECOFF answers a user as its DWARF 2
// original does; each construct gives the store what it describes;
// malformed files are refused and leave the store usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "load/coff_builder.h"
#include "load/descriptor_text.h"
#include "load/described_session.h"
#include "load/ecoff_program.h"
#include "program/load_command.h"
#include "program/name_pool.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

class EcoffProgramTest : public DescribedSession { };

TEST_F(EcoffProgramTest, AnswersAsItsDwarf2Original)
{
    std::string file =
        ecoff::DescribedProgram(TestProgram("O0"), (std::filesystem::current_path() / "p.ecoff").string());
    ASSERT_FALSE(file.empty());
    ExpectSameAnswers(file, Expressions());
}

// ---- Containers that objcopy makes ----

class EcoffContainerTest : public LoadSession, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Converted()
    {
        const std::string elf = GetParam() == "dry" ? Dry() : TestProgram(GetParam());
        return ecoff::Container(elf, (std::filesystem::current_path() / "container.ecoff").string());
    }
};

// The sections objdump marks as loaded are in target memory at their
// addresses (the debug sections and the comment, which it does not mark,
// are not written over them); the global symbols are the external
// symbols objdump lists, each with its leading '_'; the program starts at
// _start.
TEST_P(EcoffContainerTest, HoldsTheSectionsAndSymbolsObjdumpLists)
{
    const std::string file = Converted();
    ASSERT_FALSE(file.empty());
    std::string out = Run("L " + file);
    ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    const std::vector<char> bytes = Bytes(file);
    const std::vector<std::string> lines = Tool("objdump", {"-h", "-t", file});
    std::map<std::string, uint32_t> listed;
    int loaded = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::string index, name, size, vma, lma, offset, align;
        if ((in >> index >> name >> size >> vma >> lma >> offset >> align) && std::isdigit(uint8_t(index[0])) &&
            i + 1 < lines.size() && lines[i + 1].find(", LOAD") != std::string::npos) {
            const uint32_t address = static_cast<uint32_t>(std::stoul(vma, nullptr, 16));
            const size_t at = std::stoul(offset, nullptr, 16);
            for (uint32_t k = 0; k < 16 && k < std::stoul(size, nullptr, 16); ++k)
                EXPECT_EQ(ReadTargetByte(address + k), uint8_t(bytes.at(at + k))) << name << " +" << k;
            ++loaded;
        }
        // "[  n] e address st n sc n indx n [w] name": a weak symbol has a
        // flag before its name, so the name is the last word.
        std::istringstream symbol(lines[i].substr(lines[i].find(']') + 1));
        std::string kind, value, st, stValue, sc, scValue, indx, indxValue, symbolName;
        if (lines[i][0] == '[' &&
            (symbol >> kind >> value >> st >> stValue >> sc >> scValue >> indx >> indxValue >> symbolName) &&
            kind == "e") {
            for (std::string word; symbol >> word;)
                symbolName = word;
            listed["_" + symbolName] = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
        }
    }
    EXPECT_GE(loaded, 1);
    std::map<std::string, uint32_t> stored;
    for (uint32_t i = 0; i < SymbolCount(); ++i)
        stored[PooledText(GetSymbolRecord(i)->name)] = GetSymbolRecord(i)->address;
    EXPECT_EQ(stored, listed);
    EXPECT_EQ(RegisterCache.low[kRowPc], listed.at("__start"));
}

INSTANTIATE_TEST_SUITE_P(Programs, EcoffContainerTest, ::testing::Values("O0", "strict", "exec", "dry"));

// ---- COFF files from the generator (a tool chain that reads COFF) ----

// Loads files that a test wrote.
class GeneratedFileSession : public LoadSession {
protected:
    std::string LoadBytes(const ByteString& bytes)
    {
        std::string file = (std::filesystem::current_path() / "generated.obj").string();
        dwarf1::WriteBytes(file, bytes);
        return Run("L " + file);
    }
};

using namespace coff;

constexpr uint32_t kText = 0x80200000, kTextLoad = 0x80300000, kData = 0x80310000;
constexpr uint32_t kFunction = kText + 0x10;
constexpr int kNestedBlocks = 11;

class CoffFileTest : public GeneratedFileSession {
protected:
    void SetUp() override
    {
        ProgramFileName[0] = 0;
        ui_.Start("-XV");
    }

    // A program of two files, the first without content: types, globals,
    // a static, and a function with parameters, a local and nested blocks.
    static Description Program()
    {
        Description d;
        ByteString text(0x40, 0);
        text[0] = 0xCA, text[1] = 0xFE, text[2] = 0xF0, text[3] = 0x0D;
        d.sections = {{".text", kTextLoad, kText, text, {}}, {".data", kData, kData, ByteString(0x50, 0), {}, 0x40}};
        std::vector<Symbol>& s = d.symbols;
        s.push_back({".file", 0, -2, 0, C_FILE, {Aux().Text("empty.c")}});
        const size_t one = s.size();
        s.push_back({".file", 0, -2, 0, C_FILE, {Aux().Text("one.c")}});
        const uint32_t pt = IndexOf(s, s.size());
        s.push_back({"pt", 0, -1, T_STRUCT, C_STRTAG, {TagAux(0, 16)}});
        s.push_back({"x", 0, -1, T_INT, C_MOS, {}});
        s.push_back({"y", 4, -1, T_SHORT, C_MOS, {}});
        s.push_back({"f", 48, -1, T_UINT, C_FIELD, {FieldAux(3)}});
        s.push_back({"g", 51, -1, T_UINT, C_FIELD, {FieldAux(30)}});
        s.push_back({".eos", 16, -1, 0, C_EOS, {TagAux(pt, 16)}});
        const uint32_t col = IndexOf(s, s.size());
        s.push_back({"col", 0, -1, T_ENUM, C_ENTAG, {TagAux(0, 4)}});
        s.push_back({"RED", 0, -1, 0, C_MOE, {}});
        s.push_back({"BLUE", 5, -1, 0, C_MOE, {}});
        s.push_back({".eos", 4, -1, 0, C_EOS, {TagAux(col, 4)}});
        s.push_back({"pt_t", 0, -1, T_STRUCT, C_TPDEF, {TagAux(pt, 16)}});
        s.push_back({"g_arr", kData, 2, Derive(T_INT, {DT_ARY, DT_ARY}), C_EXT, {ArrayAux(48, {3, 4})}});
        s.push_back({"g_pt", kData + 0x30, 2, T_STRUCT, C_EXT, {TagAux(pt, 16)}});
        s.push_back({"g_ptr", kData + 0x40, 2, Derive(T_CHAR, {DT_PTR, DT_PTR}), C_EXT, {}});
        s.push_back({"g_col", kData + 0x44, 2, T_ENUM, C_EXT, {TagAux(col, 4)}});
        s.push_back({"g_undef", 0, 0, T_INT, C_EXT, {}});
        s.push_back({"s_local", kData + 0x48, 2, T_INT, C_STAT, {}});
        s.push_back({"_start", kText, 1, T_NULL, C_EXT, {}});
        const uint32_t f = IndexOf(s, s.size());
        s.push_back(
            {"function_with_a_long_name", kFunction, 1, Derive(T_INT, {DT_FCN}), C_EXT, {FunctionAux(0x30, 0, 0)}});
        s.push_back({".bf", kFunction, 1, 0, C_FCN, {BlockAux(10)}});
        s.push_back({"a", 8, -1, T_INT, C_ARG, {}});
        s.push_back({"r", 4, -1, T_INT, C_REGPARM, {}});
        s.push_back({"l", static_cast<uint32_t>(-8), -1, T_INT, C_AUTO, {}});
        for (int n = 0; n < kNestedBlocks; ++n) {
            s.push_back({".bb", kFunction + 4 + n, 1, 0, C_BLOCK, {BlockAux(static_cast<uint16_t>(11 + n))}});
            s.push_back({"b" + std::to_string(n), static_cast<uint32_t>(-12 - 4 * n), -1, T_INT, C_AUTO, {}});
        }
        for (int n = kNestedBlocks - 1; n >= 0; --n)
            s.push_back({".eb", kFunction + 0x2B - n, 1, 0, C_BLOCK, {BlockAux(30)}});
        s.push_back({".ef", kFunction + 0x2F, 1, 0, C_FCN, {BlockAux(40)}});
        // The files' chain, and the function's line numbers: a count that
        // covers two of them, the rest running to the symbol table.
        s[0].value = IndexOf(s, one);
        s[one].value = IndexOf(s, s.size());
        d.sections[0].lines = {
            {f, 0}, {kFunction + 4, 1}, {kFunction + 8, 2}, {kFunction + 8, 3}, {kFunction + 0x10, 5}, {kFunction, 6}};
        return d;
    }
};

TEST_F(CoffFileTest, SymbolsGiveTheStoreWhatTheyDescribe)
{
    Description d = Program();
    Layout layout = Write(d);
    // The section says it has two line numbers: the six run to the
    // symbol table. The function's entry points at its first.
    const size_t sectionHeader = 20 + 28;
    const uint32_t lines = ecoff::ReadBig(layout.bytes, sectionHeader + 28);
    layout.bytes[sectionHeader + 35] = 2;
    const size_t functionAux = layout.symbolTable + 18 * (IndexOf(d.symbols, 20) + 1);
    ecoff::SetBig(layout.bytes, functionAux + 8, lines);
    WriteTargetWord(kText, 0);
    std::string out = LoadBytes(layout.bytes);
    ASSERT_NE(out.find("Complete"), std::string::npos) << out;

    EXPECT_EQ(ReadTargetWord(kTextLoad), 0xCAFEF00Du) << "a section linked from 1 MB up goes to its physical address";
    EXPECT_EQ(ReadTargetWord(kText), 0u);
    EXPECT_EQ(RegisterCache.low[kRowPc], kText);
    const std::map<std::string, std::string> types = {
        {"_g_arr", "x48(x16(82))"},
        {"_g_pt", "y16'pt'{x:82@0 y:81@4 f:86@8/3.29 g:86@12/30.2}"},
        {"_g_ptr", "zs(zs(80))"},
        {"_g_col", "{'col' RED=0 BLUE=5}"},
        {"_function_with_a_long_name", "u(82)d2"},
        {"__start", "-"},
        {"_g_undef", "no symbol"},
        {"g_arr", "no symbol"},
    };
    for (const auto& [symbol, type] : types)
        EXPECT_EQ(SymbolTypeText(symbol), type) << symbol;

    std::vector<std::string> expected = {"1 one.c " + HexText(kFunction) + " 30",
                                         "3 s_local " + HexText(kData + 0x48) + " 0",
                                         "2  " + HexText(kFunction) + " 30",
                                         "4 a 8 0",
                                         "5 r 4 0",
                                         "4 l FFFFFFF8 0"};
    for (int n = 0; n < kNestedBlocks; ++n) {
        if (n < 9)   // ten levels with the body are recorded
            expected.push_back("2  " + HexText(kFunction + 4 + n) + " " + HexText(0x2C - 2 * n - 4));
        expected.push_back("4 b" + std::to_string(n) + " " + HexText(static_cast<uint32_t>(-12 - 4 * n)) + " 0");
    }
    EXPECT_EQ(ScopeRecordTexts(), expected);

    for (const auto& [address, line] :
         {std::pair{kFunction, "ONE.C:10"}, {kFunction + 8, "ONE.C:12"}, {kFunction + 0x10, "ONE.C:14"}})
        EXPECT_EQ(LineText(address), line) << std::hex << address;
}

struct CoffCase {
    const char* what;
    std::function<void(Description&)> describe;   // changes to the program
    std::function<void(Layout&)> patch;           // changes to its bytes
};

Symbol Tag(const std::string& name) { return {name, 0, -1, T_STRUCT, C_STRTAG, {TagAux(0, 4)}}; }

// Each malformed file is refused with kLoadBadFormat; the store is emptied
// after it and takes the next program.
TEST_F(CoffFileTest, MalformedFilesAreRefused)
{
    auto none = [](Layout&) {};
    auto same = [](Description&) {};
    const std::vector<CoffCase> cases = {
        {"a magic that is no MIPS COFF magic", [](Description& d) { d.magic = 0x014C; }, none},
        {"256 sections", same, [](Layout& l) { l.bytes[2] = 1, l.bytes[3] = 0; }},
        {"an optional header of 27 bytes", same, [](Layout& l) { l.bytes[17] = 27; }},
        {"section contents past the file", same, [](Layout& l) { ecoff::SetBig(l.bytes, 20 + 28 + 20, 0x7FFFFF00); }},
        {"a symbol table past the file", same, [](Layout& l) { ecoff::SetBig(l.bytes, 12, 0x01000000); }},
        {"an auxiliary entry past the table", same,
         [](Layout& l) { ecoff::SetBig(l.bytes, 12, l.symbolCount + 1), l.bytes.resize(l.bytes.size() + 18); }},
        {"the end of a structure without its tag",
         [](Description& d) {
             d.symbols.push_back({".eos", 4, -1, 0, C_EOS, {TagAux(0, 4)}});
         },
         none},
        {"eleven open tags",
         [](Description& d) {
             for (int i = 0; i < 11; ++i)
                 d.symbols.push_back(Tag("t" + std::to_string(i)));
         },
         none},
        {"an array of five dimensions",
         [](Description& d) {
             d.symbols.push_back({"g_five",
                                  kData,
                                  2,
                                  Derive(T_INT, {DT_ARY, DT_ARY, DT_ARY, DT_ARY, DT_ARY}),
                                  C_EXT,
                                  {ArrayAux(64, {2, 2, 2, 2})}});
         },
         none},
    };
    for (const CoffCase& c : cases) {
        Description d = Program();
        c.describe(d);
        Layout layout = Write(d);
        c.patch(layout);
        std::string out = LoadBytes(layout.bytes);
        EXPECT_NE(out.find(Message(kMessageLoadErrorBase + kLoadBadFormat)), std::string::npos)
            << c.what << ": " << out;
        EXPECT_EQ(SymbolCount() + ScopeCount() + ModuleCount(), 0u) << c.what;
    }
    EXPECT_NE(LoadBytes(Write(Program()).bytes).find("Complete"), std::string::npos);
}

// The a.out header's word at 48 gives the symbol count in a header of its
// own size; in the 56-byte header of MIPS ECOFF it is a register mask.
TEST_F(CoffFileTest, TheAoutHeadersWordAt48CountsSymbolsOnlyOutsideTheMipsHeader)
{
    for (uint16_t size : {56, 60}) {
        Description d = Program();
        d.optionalHeader = ByteString(size, 0);
        Layout layout = Write(d);
        const uint32_t word = size == 56 ? 0xFFFFFFFF : layout.symbolCount;
        ecoff::SetBig(layout.bytes, 20 + 48, word);
        ecoff::SetBig(layout.bytes, 12, size == 56 ? layout.symbolCount : 3);
        std::string out = LoadBytes(layout.bytes);
        EXPECT_NE(out.find("Complete"), std::string::npos) << size << ": " << out;
        EXPECT_EQ(SymbolTypeText("_g_pt"), "y16'pt'{x:82@0 y:81@4 f:86@8/3.29 g:86@12/30.2}") << size;
    }
}

// A file name takes the whole 14 bytes of its entry, or the string table's
// text cut to the longest module name.
TEST_F(CoffFileTest, FileNamesAreBounded)
{
    const std::string fourteen = "fourteen_bytes", longName(400, 'n');
    for (const std::string& name : {fourteen, longName}) {
        Description d = Program();
        Aux aux = name.size() == 14 ? Aux().Text(name).Word(14, 0x58585858) : Aux();   // "XXXX" after it
        d.symbols[1].aux = {aux};
        Layout layout = Write(d);
        if (name.size() > 14) {   // in the string table, after the symbols
            const size_t strings = layout.symbolTable + 18 * layout.symbolCount;
            const uint32_t at = ecoff::ReadBig(layout.bytes, strings);
            ByteString text(name.begin(), name.end());
            text.push_back(0);
            layout.bytes.insert(layout.bytes.end(), text.begin(), text.end());
            ecoff::SetBig(layout.bytes, strings, at + static_cast<uint32_t>(text.size()));
            ecoff::SetBig(layout.bytes, layout.symbolTable + 18 * 3 + 4, at);   // the aux of "one.c"
        }
        std::string out = LoadBytes(layout.bytes);
        ASSERT_NE(out.find("Complete"), std::string::npos) << out;
        char unit[kModuleNameSize];
        GetNameText(GetScopeRecord(0)->name, unit, sizeof unit);
        EXPECT_EQ(std::string(unit), name.substr(0, kModuleNameSize - 1));
    }
}

// ---- ECOFF symbolic information from the generator ----

// What a malformed variant of the constructs' files gets wrong.
struct Faults {
    uint32_t packedLinesAt = 0;   // a procedure's packed lines from here in its file's
    uint32_t auxIndex = 0;        // a global's type information at this index
    uint32_t rfd = 1;             // the relative file of a reference to the other file
    bool endBeforeDefinition = false;
};

class EcoffConstructTest : public GeneratedFileSession {
protected:
    static constexpr uint32_t kOne = 0x80100000, kTwo = 0x80100040;
    static constexpr int kBlocks = 11;

    static std::vector<ecoff::File> Files(const Faults& faults = {})
    {
        using namespace ecoff;
        File one("one.c", kOne);
        const uint32_t file = one.Symbol(stFile, scText, "one.c", 0);
        const uint32_t wide = Definition(
            one, stStruct, "wide", 12, {{"a", Basic(btInt), 0}, {"b", Field(btUInt, 4), 40}, {"c", Basic(btInt), 64}});
        const uint32_t outer = one.Symbol(stStruct, scInfo, "outer", 8);
        one.Symbol(stMember, scInfo, "i", 0, one.TypeAux(Basic(btInt)));
        const uint32_t inner = Definition(one, stStruct, "inner", 4, {{"x", Basic(btInt), 0}});
        one.Symbol(stMember, scInfo, "in", 32, one.TypeAux(Ref(btStruct, 0, inner)));
        one.Symbol(stEnd, scInfo, "outer", 0, outer);
        one.SetIndex(outer, faults.endBeforeDefinition ? outer : one.NextSymbol());
        const uint32_t tint = one.Symbol(stTypedef, scInfo, "tint", 0, one.TypeAux(Basic(btInt)));
        auto global = [&](File& f, const std::string& name, uint8_t sc, const Type& t, uint32_t address) {
            f.Symbol(stGlobal, sc, name, address, f.TypeAux(t));
        };
        global(one, "g_wide", scData, Ref(btStruct, 0, wide), kOne + 0x100);
        global(one, "g_outer", scData, Ref(btStruct, 0, outer), kOne + 0x110);
        global(one, "g_arr", scData, Array(Basic(btInt), {{3, 32}, {2, 128}}), kOne + 0x120);
        global(one, "g_tint", scData, Ref(btTypedef, 0, tint), kOne + 0x160);
        global(one, "g_undef", scUndefined, Basic(btInt), 0);
        if (faults.auxIndex)
            one.Symbol(stGlobal, scData, "g_bad", kOne + 0x170, faults.auxIndex);
        // A procedure with a parameter, an empty block and blocks nested
        // eleven deep, each with a local.
        const uint32_t result = one.Aux(0);
        one.TypeAux(Basic(btInt));
        const uint32_t deep = one.Symbol(stStaticProc, scText, "deep", kOne, result);
        one.Symbol(stParam, scAbs, "p", 8, one.TypeAux(Basic(btInt)));
        const uint32_t empty = one.Symbol(stBlock, scText, "", 4);
        one.Symbol(stEnd, scText, "", 8, empty);
        std::vector<uint32_t> blocks;
        for (int n = 0; n < kBlocks; ++n) {
            blocks.push_back(one.Symbol(stBlock, scText, "", 0x10 + n));
            one.Symbol(stLocal, scAbs, "b" + std::to_string(n), static_cast<uint32_t>(-4 - 4 * n),
                       one.TypeAux(Basic(btInt)));
        }
        for (int n = kBlocks - 1; n >= 0; --n)
            one.Symbol(stEnd, scText, "", 0x3C - n, blocks[n]);
        one.Symbol(stEnd, scText, "deep", 0x40, deep);
        one.aux_[result] = one.NextSymbol();
        one.AddProcedure(
            {kOne, deep, 10, 205, {{10, kOne}, {11, kOne + 8}, {200, kOne + 0x10}, {201, kOne + 0x20}}, kOne + 0x40});
        one.Symbol(stEnd, scText, "one.c", 0, file);
        one.SetIndex(file, one.NextSymbol());

        File two("two.c", kTwo);
        two.RelativeFiles({1, 0});
        const uint32_t twoFile = two.Symbol(stFile, scText, "two.c", 0);
        const uint32_t mine = Definition(two, stStruct, "mine", 4, {{"m", Basic(btInt), 0}});
        global(two, "g_rfd", scData, Ref(btStruct, faults.rfd, wide), kTwo + 0x100);
        global(two, "g_self", scData, Ref(btStruct, 0, mine), kTwo + 0x104);
        two.Symbol(stEnd, scText, "two.c", 0, twoFile);
        two.SetIndex(twoFile, two.NextSymbol());

        File empty3("empty.c", kTwo);
        const uint32_t emptyFile = empty3.Symbol(stFile, scText, "empty.c", 0);
        empty3.Symbol(stEnd, scText, "empty.c", 0, emptyFile);
        empty3.SetIndex(emptyFile, empty3.NextSymbol());
        std::vector<File> files = {one, two, empty3};
        if (faults.packedLinesAt)
            files[0].procedures_[0].lines.clear(), files[0].procedures_[0].end = kOne;
        return files;
    }

    ecoff::Written Build(const Faults& faults = {})
    {
        std::string file = (std::filesystem::current_path() / "constructs.ecoff").string();
        EXPECT_FALSE(ecoff::Container(TestProgram("O0"), file).empty());
        ecoff::Written w = ecoff::WithSymbolicInformation(ecoff::ReadAll(file), Files(faults));
        if (faults.packedLinesAt) {   // the procedure's packed lines start past its file's
            const uint32_t pdrs = ecoff::ReadBig(w.bytes, w.header + 28);
            ecoff::SetBig(w.bytes, pdrs + 48, faults.packedLinesAt);
        }
        return w;
    }
};

TEST_F(EcoffConstructTest, SymbolsGiveTheStoreWhatTheyDescribe)
{
    // One more external symbol, undefined, named as the first ("scratch"):
    // the external table is the file's last.
    ecoff::Written w = Build();
    ecoff::SetBig(w.bytes, w.header + 88, ecoff::ReadBig(w.bytes, w.header + 88) + 1);
    for (uint32_t v : {0x0000FFFFu, 0u, 0u, ecoff::SymbolWord(ecoff::stGlobal, ecoff::scUndefined, ecoff::kIndexNil)})
        PutWord(w.bytes, v);
    std::string out = LoadBytes(w.bytes);
    ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    const std::map<std::string, std::string> types = {
        {"_g_wide", "y12'wide'{a:82@0 b:86@4/4.20 c:82@8}"},
        {"_g_outer", "y8'outer'{i:82@0 in:y4'inner'{x:82@0}@4}"},
        {"_g_arr", "x48(x16(82))"},
        {"_g_tint", "=(82)"},
        {"_g_rfd", "y12'wide'{a:82@0 b:86@4/4.20 c:82@8}"},
        {"_g_self", "y4'mine'{m:82@0}"},
        {"_g_undef", "no symbol"},
        {"_scratch", "-"},   // the container's own external symbols stay
    };
    int named = 0;
    for (uint32_t i = 0; i < SymbolCount(); ++i)
        named += std::string(PooledText(GetSymbolRecord(i)->name)) == "_scratch";
    EXPECT_EQ(named, 1) << "an undefined external is not added";
    for (const auto& [symbol, type] : types)
        EXPECT_EQ(SymbolTypeText(symbol), type) << symbol;

    std::vector<std::string> expected = {"1 one.c " + HexText(kOne) + " 40", "3 deep " + HexText(kOne) + " 0",
                                         "2  " + HexText(kOne) + " 40", "4 p 8 0"};
    for (int n = 0; n < kBlocks; ++n) {
        if (n < 9)   // ten levels with the body are recorded
            expected.push_back("2  " + HexText(kOne + 0x10 + n) + " " + HexText(0x2C - 2 * n));
        expected.push_back("4 b" + std::to_string(n) + " " + HexText(static_cast<uint32_t>(-4 - 4 * n)) + " 0");
    }
    EXPECT_EQ(ScopeRecordTexts(), expected);

    // The packed lines with a delta beyond a nibble; the procedure's last
    // line goes on its last entry.
    for (const auto& [address, line] :
         {std::pair{kOne, "ONE.C:10"}, {kOne + 8, "ONE.C:11"}, {kOne + 0x10, "ONE.C:200"}, {kOne + 0x20, "ONE.C:205"}})
        EXPECT_EQ(LineText(address), line) << std::hex << address;
    EXPECT_EQ(ModuleCount(), 1u);
}

// Each malformed file is refused with kLoadBadFormat, also a table that
// does not fit the file however large its count; more files than the
// reader keeps, in a file that holds them, with kLoadStoreFull. The store
// is emptied after it and takes the next program.
TEST_F(EcoffConstructTest, MalformedFilesAreRefused)
{
    struct Case {
        const char* what;
        Faults faults;
        std::function<void(ecoff::Written&)> patch;
        unsigned message = kMessageLoadErrorBase + kLoadBadFormat;
    };
    auto none = [](ecoff::Written&) {};
    const std::vector<Case> cases = {
        {"a magic that is no MIPS magic", {}, [](ecoff::Written& w) { w.bytes[1] = 0x66; }},
        {"external symbols past the file",
         {},
         [](ecoff::Written& w) { ecoff::SetBig(w.bytes, w.header + 88, 0x01000000); }},
        {"local symbols past the file",
         {},
         [](ecoff::Written& w) { ecoff::SetBig(w.bytes, w.header + 32, 0x01000000); }},
        {"file descriptors past the file", {}, [](ecoff::Written& w) { ecoff::SetBig(w.bytes, w.header + 72, 40000); }},
        {"a symbolic header pointer into the file's headers",
         {},
         [](ecoff::Written& w) { ecoff::SetBig(w.bytes, 8, 4); }},
        {"more files than the reader keeps",
         {},
         [](ecoff::Written& w) {
             ecoff::SetBig(w.bytes, w.header + 72, 40000);
             w.bytes.resize(std::max<size_t>(w.bytes.size(), ecoff::ReadBig(w.bytes, w.header + 76) + 40000 * 72));
         },
         kMessageStoreFull},
        {"packed lines past the file's", {0x1000}, none},
        {"type information past the file's", {0, 5000}, none},
        {"a relative file past the table", {0, 0, 7}, none},
        {"a definition that ends before it starts", {0, 0, 1, true}, none},
        {"tables cut short", {}, [](ecoff::Written& w) { w.bytes.resize(w.header + 200); }},
    };
    for (const Case& c : cases) {
        ecoff::Written w = Build(c.faults);
        c.patch(w);
        std::string out = LoadBytes(w.bytes);
        EXPECT_NE(out.find(Message(c.message)), std::string::npos) << c.what << ": " << out;
        EXPECT_EQ(SymbolCount() + ScopeCount() + ModuleCount(), 0u) << c.what;
    }
    EXPECT_NE(LoadBytes(Build().bytes).find("Complete"), std::string::npos);
}

}   // namespace
