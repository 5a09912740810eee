// The DWARF 2 reader on gcc's output (strict DWARF 2, plain -gdwarf-2 with
// location lists, and unoptimised), against readelf and nm of the same
// files: line entries, types and sizes, members and bit fields, scopes and
// locals with their places.
#include <gtest/gtest.h>

#include <set>

#include "load/load_fixture.h"
#include "oracle/dwarf_walk.h"
#include "oracle/elf_image.h"
#include "program/debug_store.h"
#include "program/location_lists.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"
#include "target/registers.h"

namespace {

class DwarfReaderTest : public LoadSession, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        LoadSession::SetUp();
        file_ = GetParam() == "dry" ? Dry() : TestProgram(GetParam());
        std::string out = Run("L " + file_);
        ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    }

    uint32_t Address(const char* name)
    {
        uint32_t address = 0;
        EXPECT_TRUE(GetSymbolAddress(name, &address)) << name;
        return address;
    }

    // The DIEs of the file, as the oracle's walk reads them.
    std::vector<oracle::DwarfDie> Dies()
    {
        std::string error;
        image_ = oracle::ReadElfImage(file_, &error);
        std::vector<oracle::DwarfDie> dies;
        EXPECT_TRUE(
            oracle::WalkDwarfInfo(Bytes(".debug_info"), Bytes(".debug_abbrev"), Bytes(".debug_str"), &dies, &error))
            << error;
        return dies;
    }

    const std::vector<uint8_t>& Bytes(const char* section)
    {
        static const std::vector<uint8_t> none;
        const oracle::ElfSection* s = image_ ? image_->Section(section) : nullptr;
        return s ? s->bytes : none;
    }

    std::string file_;
    std::optional<oracle::ElfImage> image_;
};

// For every address where readelf's decoded line table changes the line,
// the line found at that address is that of its last statement row there
// (of its last row when none there is a statement), as gdb takes it.
TEST_P(DwarfReaderTest, LinesAreThoseReadelfDecodes)
{
    std::map<uint32_t, std::pair<std::string, uint32_t>> expected;
    std::set<uint32_t> changes, statements;
    uint32_t previous = 0;
    for (const std::string& row : Tool("readelf", {"--debug-dump=decodedline", file_})) {
        std::istringstream in(row);
        std::string file, line, address, last;
        if (!(in >> file >> line >> address) || address.rfind("0x", 0) != 0) {
            previous = 0;
            continue;
        }
        for (std::string word; in >> word;)
            last = word;
        const bool statement = last == "x";
        uint32_t at = static_cast<uint32_t>(std::stoul(address, nullptr, 16));
        uint32_t number = std::isdigit(static_cast<unsigned char>(line[0])) ? std::stoul(line) : 0;
        if (number && number != previous)
            changes.insert(at);
        if (number && (statement || !statements.count(at)))
            expected[at] = {file, number};
        if (number && statement)
            statements.insert(at);
        previous = number;
    }
    for (auto it = expected.begin(); it != expected.end();)
        it = changes.count(it->first) ? std::next(it) : expected.erase(it);
    ASSERT_GT(expected.size(), 10u);
    for (const auto& [address, where] : expected) {
        uint32_t line = 0;
        const char* module = FindLineAtOrBefore(address, &line);
        ASSERT_NE(module, nullptr) << std::hex << address << " " << where.first << ":" << std::dec << where.second;
        std::string name = where.first;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(std::string(module), name) << std::hex << address;
        EXPECT_EQ(line & 0x7FFF, where.second) << std::hex << address;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, DwarfReaderTest, ::testing::Values("strict", "plain", "O0", "dry"));

class FixtureDwarfTest : public DwarfReaderTest {
protected:
    // Locals are those of a frame on the call chain: the target is stopped
    // at pc, so that its frame is the innermost one.
    static uint32_t LocalAt(const char* name, uint32_t pc)
    {
        RegisterCache.low[kRowPc] = pc;
        return FindLocalByName(name, pc);
    }
};

// The global variables' types have the sizes nm gives the variables.
TEST_P(FixtureDwarfTest, VariableTypesHaveTheSizesNmGives)
{
    int checked = 0;
    for (const std::string& row : Tool("nm", {"-S", "--defined-only", file_})) {
        std::istringstream in(row);
        std::string address, size, type, name;
        if (!(in >> address >> size >> type >> name) || (type != "B" && type != "D"))
            continue;
        uint32_t n = FindSymbolByName(name.c_str(), 2);
        ASSERT_NE(n, 0u) << name;
        EXPECT_EQ(TypeSizeBytes(GetSymbolRecord(n - 1)->type), std::stoul(size, nullptr, 16)) << name;
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

uint32_t BigEndianWord(const std::vector<uint8_t>& b)
{
    return uint32_t(b.at(0)) << 24 | uint32_t(b.at(1)) << 16 | uint32_t(b.at(2)) << 8 | b.at(3);
}

const uint8_t* Descriptor(uint32_t type)
{
    uint32_t length;
    return TypeDescriptorBytes(ResolveTypedef(type), &length);
}

std::map<std::string, MemberInfo> Members(uint32_t type)
{
    std::map<std::string, MemberInfo> members;
    MemberCursor cursor;
    uint32_t count;
    uint32_t length;
    const uint8_t* descriptor = TypeDescriptorBytes(ResolveTypedef(type), &length);
    EXPECT_TRUE(MemberListStart(descriptor, length, &cursor, &count));
    for (MemberInfo m; count-- && NextMember(&cursor, &m);)
        members[std::string(reinterpret_cast<const char*>(m.name), m.nameLength)] = m;
    return members;
}

// The members of struct node are where readelf says, with the sizes of
// their C types; the bit fields of struct flags lie where C puts them on a
// big-endian target (width * 256 + position from the word's lowest bit).
TEST_P(FixtureDwarfTest, MembersAndBitFieldsAreWhereTheCompilerPutThem)
{
    uint32_t nodes = GetSymbolRecord(FindSymbolByName("nodes", 2) - 1)->type;
    const uint8_t* array = Descriptor(nodes);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array[0], kArrayType);
    uint32_t item;
    ReadDescriptorSize(array + 1, &item);
    std::map<std::string, MemberInfo> node = Members(ReadU32(array + 2 + item));

    std::map<std::string, uint32_t> offsets;
    std::string member;
    for (const oracle::DwarfDie& d : Dies())
        if (d.tag == 0x0D && d.attributes.count(0x38) && node.count(d.name) && !offsets.count(d.name))
            offsets[d.name] = d.attributes.at(0x38).back();   // DW_OP_plus_uconst of one byte
    ASSERT_EQ(offsets.size(), node.size());
    for (const auto& [name, offset] : offsets)
        EXPECT_EQ(node[name].offset, offset) << name;

    const std::map<std::string, uint32_t> sizes = {{"key", 4},   {"name", 7},  {"grid", 24},
                                                   {"next", 4},  {"value", 4}, {"colour", 4},
                                                   {"flags", 4}, {"big", 8},   {"opaque", 4}};
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(TypeSizeBytes(node[name].type), size) << name;

    std::map<std::string, MemberInfo> flags = Members(node["flags"].type);
    const std::map<std::string, std::pair<uint32_t, uint32_t>> bits = {
        {"mode", {0, 0x031D}}, {"level", {0, 0x0518}}, {"sign", {0, 0x0414}}, {"small", {0, 0x0212}}, {"wide", {2, 0}}};
    for (const auto& [name, place] : bits) {
        EXPECT_EQ(flags[name].offset, place.first) << name;
        EXPECT_EQ(flags[name].bitField, place.second) << name;
    }
}

// Locals are found only where they are in scope; statics at their nm
// addresses; a declaration leaves no scope and no code range of its own.
TEST_P(FixtureDwarfTest, LocalsAndStaticsAreFoundInTheirScopes)
{
    uint32_t inBlock;
    ASSERT_GT(FindAddressOfLine("scopes.c", 20, &inBlock), 0);   // int inner = here + square(n);
    uint32_t entry = Address("depth");
    EXPECT_NE(LocalAt("inner", inBlock), 0u);
    EXPECT_EQ(LocalAt("inner", entry), 0u);
    EXPECT_NE(LocalAt("n", entry), 0u);
    EXPECT_EQ(LocalAt("n", Address("main")), 0u);

    std::map<std::string, uint32_t> locals;
    for (const std::string& row : Tool("nm", {file_})) {
        std::istringstream in(row);
        std::string address, type, name;
        if ((in >> address >> type >> name) && type == "b")
            locals[name.substr(0, name.find('.'))] = static_cast<uint32_t>(std::stoull(address, nullptr, 16));
    }
    uint32_t calls = LocalAt("calls", inBlock);
    ASSERT_NE(calls, 0u);
    EXPECT_EQ(uint32_t{GetScopeRecord(calls)->location}, locals.at("calls"));
    uint32_t hits = FindStaticByName("hits", entry);
    ASSERT_NE(hits, 0u);
    EXPECT_EQ(uint32_t{GetScopeRecord(hits)->location}, locals.at("hits"));

    SectionPlace text = Section(file_, ".text");
    EXPECT_EQ(CodeRangeStart, text.address);
    EXPECT_LE(CodeRangeLength, 0x1000u) << "no range reaching 0xFFFFFFFF";
    for (uint32_t i = 0; i < ScopeCount(); ++i)
        EXPECT_FALSE(GetScopeRecord(i)->kind == kScopeAddress && GetScopeRecord(i)->location == 0xFFFFFFFFu);
}

// Every entry of a location list is kept, and a function's frame base with
// its body scope.
TEST_P(FixtureDwarfTest, LocationListsAndFrameBasesAreKeptWhole)
{
    std::map<std::string, size_t> listed;   // variable -> entries in .debug_loc
    size_t frameBaseEntries = 0;
    for (const oracle::DwarfDie& d : Dies()) {
        auto location = d.attributes.find(d.tag == 0x2E ? 0x40 : 0x02);
        if (location == d.attributes.end() || location->second.size() != 4)
            continue;   // a block, or no place at all
        size_t n = oracle::LocationList(Bytes(".debug_loc"), BigEndianWord(location->second)).size();
        if (d.tag == 0x2E && d.name == "depth")
            frameBaseEntries = n;
        else if (d.tag != 0x2E)
            listed[d.name] = n;
    }
    if (GetParam() == "O0") {
        EXPECT_TRUE(listed.empty()) << "unoptimised code has single places";
        return;
    }
    ASSERT_FALSE(listed.empty());
    uint32_t inBlock;
    FindAddressOfLine("scopes.c", 20, &inBlock);
    for (const char* name : {"n", "inner"}) {
        if (!listed.count(name))
            continue;
        const ScopeRecord* r = GetScopeRecord(LocalAt(name, inBlock));
        const LocationRange* ranges;
        EXPECT_EQ(LocationListRanges(r->size, &ranges), listed[name]) << name;
    }
    ASSERT_GT(frameBaseEntries, 1u);
    uint32_t body = InnermostScopeAt(Address("depth")) - 1;
    const LocationRange* ranges;
    ASSERT_EQ(LocationListRanges(GetScopeRecord(body)->type, &ranges), frameBaseEntries);
    EXPECT_EQ(uint32_t{ranges[0].start}, Address("depth"));
    EXPECT_EQ(unsigned{ranges[0].kind}, unsigned{kScopeFrameVariable});
    EXPECT_EQ(unsigned{ranges[0].baseRegister}, 30u) << "the stack pointer r29, + 1";
}

INSTANTIATE_TEST_SUITE_P(Programs, FixtureDwarfTest, ::testing::Values("strict", "plain", "O0"));

}   // namespace
