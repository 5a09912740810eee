// The ELF reader on what the cross compiler and linker write: the global
// symbols against nm, the program in target memory against the file, and
// malformed files refused without harm to the store.
#include <gtest/gtest.h>

#include "load/load_fixture.h"
#include "program/debug_store.h"
#include "program/load_command.h"
#include "program/name_pool.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

std::map<std::string, uint32_t> StoredSymbols()
{
    std::map<std::string, uint32_t> symbols;
    for (uint32_t i = 0; i < SymbolCount(); ++i) {
        const GlobalSymbol* s = GetSymbolRecord(i);
        EXPECT_FALSE(symbols.count(PooledText(s->name))) << "twice: " << PooledText(s->name);
        symbols[PooledText(s->name)] = s->address;
    }
    return symbols;
}

class ElfReaderTest : public LoadSession, public ::testing::WithParamInterface<std::string> { };

// Every symbol the program defines globally, at its address, and nothing
// else: no local or undefined symbol.
TEST_P(ElfReaderTest, GlobalSymbolsAreWhatNmListsAsDefined)
{
    std::string file = GetParam() == "dry" ? Dry() : TestProgram(GetParam());
    std::string out = Run("L " + file);
    EXPECT_EQ(StoredSymbols(), DefinedGlobals(file)) << out;
}

// The allocated contents are in target memory where they are linked; the
// sample's program headers, whose physical addresses are all 0, move
// nothing with -XG.
TEST_P(ElfReaderTest, ContentsAreWrittenAtTheirAddresses)
{
    std::string file = GetParam() == "dry" ? Dry() : TestProgram(GetParam());
    Run("L " + file);
    const std::vector<char> bytes = Bytes(file);
    for (const char* name : {".text", ".data"}) {
        SectionPlace section = Section(file, name);
        for (uint32_t i = 0; i < 16; i += 4) {
            const char* b = bytes.data() + section.offset + i;
            uint32_t word = uint32_t(uint8_t(b[0])) << 24 | uint32_t(uint8_t(b[1])) << 16 |
                uint32_t(uint8_t(b[2])) << 8 | uint8_t(b[3]);
            EXPECT_EQ(ReadTargetWord(section.address + i), word) << name << " +" << i;
        }
    }
    EXPECT_EQ(RegisterCache.low[kRowPc], DefinedGlobals(file).at("_start"));
}

INSTANTIATE_TEST_SUITE_P(Programs, ElfReaderTest, ::testing::Values("strict", "plain", "O0", "dry"));

class MalformedFileTest : public LoadSession { };

struct MalformedCase {
    const char* what;
    // The patches of a copy of the strict program, given its name.
    std::function<std::map<size_t, std::vector<uint8_t>>(const std::string&)> patches;
    size_t cut;
};

TEST_F(MalformedFileTest, EachIsRefusedAsAnInvalidFormatAndTheStoreStaysUsable)
{
    const std::string good = TestProgram("strict");
    auto info = [&](size_t at) { return Section(good, ".debug_info").offset + at; };
    const MalformedCase cases[] = {
        {"truncated header", [](const std::string&) { return std::map<size_t, std::vector<uint8_t>>{}; }, 30},
        {"64-bit class",
         [](const std::string&) {
             return std::map<size_t, std::vector<uint8_t>>{{4, {2}}};
         },
         0},
        {"not MIPS",
         [](const std::string&) {
             return std::map<size_t, std::vector<uint8_t>>{{18, {0, 3}}};
         },
         0},
        {"little-endian file",
         [](const std::string&) {
             return std::map<size_t, std::vector<uint8_t>>{{5, {1}}};
         },
         0},
        {"debug section past the end",
         [&](const std::string& f) {
             return std::map<size_t, std::vector<uint8_t>>{{SectionHeaderField(f, ".debug_info", 16), {0x7F, 0, 0, 0}}};
         },
         0},
        {"unit longer than its section",
         [&](const std::string&) {
             return std::map<size_t, std::vector<uint8_t>>{{info(0), {0, 0, 0x7F, 0}}};
         },
         0},
        {"unit that ends inside a DIE",
         [&](const std::string&) {
             return std::map<size_t, std::vector<uint8_t>>{{info(0), {0, 0, 0, 14}}};
         },
         0},
        {"huge abbreviation code",
         [&](const std::string&) {
             return std::map<size_t, std::vector<uint8_t>>{{info(11), {0xFF, 0xFF, 0xFF, 0xFF, 0x07}}};
         },
         0},
    };
    for (const MalformedCase& c : cases) {
        std::string bad = Patched(good, "malformed.elf", c.patches(good), c.cut);
        std::string out = Run("L " + bad);
        EXPECT_NE(out.find(Message(kMessageLoadErrorBase + kLoadBadFormat)), std::string::npos) << c.what << "\n"
                                                                                                << out;
        if (SymbolCount())
            ADD_FAILURE() << c.what << out;
        EXPECT_EQ(SymbolCount(), 0u) << c.what;
        Run("L " + good);
        EXPECT_EQ(StoredSymbols(), DefinedGlobals(good)) << "after " << c.what;
    }
}

// A symbol of the table that the program does not define (a weak
// reference left at 0) is no global symbol.
TEST_F(MalformedFileTest, UndefinedSymbolsAreNotAdded)
{
    const std::string good = TestProgram("strict");
    std::string file = Patched(good, "undefined.elf", {{SymbolEntry(good, "total") + 14, {0, 0}}});
    Run("L " + file);
    std::map<std::string, uint32_t> expected = DefinedGlobals(good);
    expected.erase("total");
    EXPECT_EQ(StoredSymbols(), expected);
}

// Green Hills with DWARF 2 reads the symbol table after the debug
// information, which already defined the functions (static ones too) and
// the variables.
TEST_F(MalformedFileTest, SymbolTableAfterTheDebugInformationAddsNoDuplicates)
{
    ui_.Quit();
    ui_.Start("-XC");
    Run("L " + TestProgram("strict"));
    std::map<std::string, uint32_t> expected = DefinedGlobals(TestProgram("strict"));
    expected["square"] = DefinedGlobals(TestProgram("strict")).at("depth") - 0x10;
    EXPECT_EQ(StoredSymbols(), expected);
}

}   // namespace
