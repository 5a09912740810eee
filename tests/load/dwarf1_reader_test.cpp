// The DWARF 1 reader: the load tests' program described in DWARF 1 answers
// a user as its DWARF 2 original does (line steps, C expressions, the
// back-trace); each construct the reader knows gives the store what it
// describes; malformed sections are refused with their status and leave
// the store usable.
#include <gtest/gtest.h>

#include <filesystem>

#include "load/descriptor_text.h"
#include "load/dwarf1_program.h"
#include "engine/breakpoints.h"
#include "load/described_session.h"
#include "program/debug_store.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

namespace {

using namespace dwarf1;

// Fixture for the whole-program comparison: DescribedSession provides DescribedProgram,
// Expressions and ExpectSameAnswers, and this class adds nothing to them.
class Dwarf1ProgramTest : public DescribedSession { };

// DescribedProgram writes the O0 test program with a DWARF 1 description to dwarf1.elf in the
// working directory. ExpectSameAnswers then checks the shared expression list, extended with
// ready, against that file.
TEST_F(Dwarf1ProgramTest, AnswersAsItsDwarf2Original)
{
    std::string file = DescribedProgram(TestProgram("O0"), (std::filesystem::current_path() / "dwarf1.elf").string());
    // An empty name means the described file was not written, so the comparison would have nothing
    // to load.
    ASSERT_FALSE(file.empty());
    std::vector<std::string> expressions = Expressions();
    expressions.push_back("ready");
    ExpectSameAnswers(file, expressions);
}

// ---- Constructs on small descriptions over the same program ----

constexpr uint32_t kUnitLow = 0x80100000;

// Fixture that loads hand-built descriptions: LoadDescribed serialises a DebugSection and
// LineSection, while LoadBytes takes raw bytes so the malformed cases can append or replace bytes
// before the load.
class Dwarf1ConstructTest : public LoadSession {
protected:
    // Loads the program with the description; the load's console text.
    std::string LoadDescribed(const DebugSection& debug, LineSection& lines,
                              const std::vector<std::pair<std::string, uint32_t>>& symbols = {})
    {
        return LoadBytes(debug.Bytes(), lines.Bytes(), symbols);
    }
    std::string LoadBytes(const ByteString& debug, const ByteString& lines,
                          const std::vector<std::pair<std::string, uint32_t>>& symbols = {})
    {
        // Every load writes the same described.elf, so each load replaces the previous file; the
        // symbols given here are the ELF symbols written with it.
        std::string file = WriteProgram(TestProgram("O0"), (std::filesystem::current_path() / "described.elf").string(),
                                        debug, lines, symbols);
        // This is EXPECT and not ASSERT because the method returns a value; the load command is
        // still run, and its console text then fails the caller's check for Complete.
        EXPECT_FALSE(file.empty());
        return Run("L " + file);
    }
};

// One global-variable case: an empty type list emits no debug entry at all, only the symbol.
struct TypeCase {
    std::string symbol;
    std::vector<Attribute> type;
    std::string expected;
};

// Each kind of type the format describes, on a global variable of its own.
TEST_F(Dwarf1ConstructTest, TypesAreTheDescriptorsTheyDescribe)
{
    // Ids from 100 up name the type entries below through their fourth field, and UserType refers
    // to them by the same id.
    enum { kMatrix = 100, kOpenArray, kBase, kKlass, kTone, kByteEnum, kTable };
    // matrix2 shares kMatrix with matrix. _under has an entry but no ELF symbol, so it reads as no
    // symbol. __under has no entry of its own, and its symbol is placed at _under's address.
    const std::vector<TypeCase> cases = {
        {"charpp", {ModFundType({kPointerTo, kPointerTo}, kChar)}, "zs(zs(80))"},
        {"refptr", {ModFundType({kReferenceTo, kConst, kPointerTo}, kInteger)}, "zu(zs(82))"},
        {"ucp", {ModFundType({kVolatile}, kUnsignedChar)}, "84"},
        {"untyped", {FundType(kPointer)}, "-"},
        {"complex", {FundType(kComplex)}, "-"},
        {"usertype", {FundType(0x0123)}, "80"},
        {"matrix", {UserType(kMatrix)}, "x3(x4(82))"},
        {"matrix2", {UserType(kMatrix)}, "x3(x4(82))"},
        {"open", {UserType(kOpenArray)}, "zs(81)"},
        {"tone", {UserType(kTone)}, "{'tone' LOW=-3 HIGH=7}"},
        {"byteenum", {UserType(kByteEnum)}, "{'' BIG=200}"},
        {"klass", {UserType(kKlass)}, "|8'klass'{^y4'base'{v:82@0}@0 b:82@0/3.0 c:80@4/3.27 count:82=static}"},
        {"table", {UserType(kTable)}, "x2(zs(y4'base'{v:82@0}))"},
        {"_under", {FundType(kDouble)}, "no symbol"},
        {"__under", {}, "89"},
    };
    // In the expected klass text the two inheritances of base show as a single base, and absent,
    // which has no symbol, is left out. The enumeration named _tone with _LOW reads as 'tone' with
    // LOW.
    std::vector<Entry> children = {
        {kArray, {Subscripts().Bounds(0, 2).Bounds(0, 3).ElementFund(kInteger).Done()}, {}, kMatrix},
        {kArray, {Subscripts().VariableHigh(BaseReg(29) + Const(8)).ElementFund(kShort).Done()}, {}, kOpenArray},
        {kStructure,
         {Name("base"), ByteSize(4)},
         {{kMember, {Name("v"), FundType(kInteger), Location(MemberAt(0))}, {}}},
         kBase},
        {kClass,
         {Name("klass"), ByteSize(8)},
         {{kInheritance, {UserType(kBase), Location(MemberAt(0))}, {}},
          {kInheritance, {UserType(kBase), Virtual(), Location(MemberAt(0))}, {}},
          {kMember, {Name("b"), FundType(kInteger), ByteSize(4), BitOffset(29), BitSize(3), Location(MemberAt(0))}, {}},
          {kMember, {Name("c"), FundType(kChar), ByteSize(1), BitOffset(2), BitSize(3), Location(MemberAt(4))}, {}},
          {kGlobalVariable, {Name("count"), FundType(kInteger), MemberOf(kKlass)}, {}},
          {kGlobalVariable, {Name("absent"), FundType(kInteger), MemberOf(kKlass)}, {}}},
         kKlass},
        {kEnumeration, {Name("_tone"), ByteSize(2), ElementList({{-3, "_LOW"}, {7, "HIGH"}}, 2)}, {}, kTone},
        {kEnumeration, {ByteSize(1), ElementList({{200, "BIG"}}, 1)}, {}, kByteEnum},
        {kArray, {Subscripts().Bounds(0, 1).ElementModUser({kPointerTo}, kBase).Done()}, {}, kTable},
    };
    // The static member's symbol is the qualified klass::count, at +0x400, past every case slot
    // (the last one is +0x138).
    std::vector<std::pair<std::string, uint32_t>> symbols = {{"klass::count", kUnitLow + 0x400}};
    // Slots are 4 bytes apart from +0x100, which is the unit's high pc, so no variable lies inside
    // the unit's code range; for example, usertype, the sixth case, is at kUnitLow + 0x114.
    uint32_t address = kUnitLow + 0x100;
    for (const TypeCase& c : cases) {
        // Cases with no type list, such as __under, get a symbol but no entry.
        if (!c.type.empty()) {
            std::vector<Attribute> attributes = {Name(c.symbol)};
            attributes.insert(attributes.end(), c.type.begin(), c.type.end());
            attributes.push_back(Location(Addr(address)));
            children.push_back({kGlobalVariable, attributes, {}});
        }
        // _under (the 14th case, at +0x134) gets no symbol. __under (at +0x138) takes address - 4,
        // which is +0x134, the _under slot.
        if (c.symbol != "_under")
            symbols.push_back({c.symbol, c.symbol == "__under" ? address - 4 : address});
        // The address advances for every case, including those without an entry, so each case
        // keeps its fixed slot.
        address += 4;
    }
    LineSection lines;
    DebugSection debug({{kCompileUnit,
                         {Name("types.c"), LowPc(kUnitLow), HighPc(kUnitLow + 0x100),
                          StmtList(lines.AddTable(kUnitLow, {{5, kUnitLow}}))},
                         children}});
    std::string out = LoadDescribed(debug, lines, symbols);
    // The console text is printed on failure so that a refused load shows its message.
    ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    for (const TypeCase& c : cases)
        EXPECT_EQ(SymbolTypeText(c.symbol), c.expected) << c.symbol;
    // FindSymbolByName returns the index plus one. Bounds 0..2 by 0..3 give 3 × 4 = 12 int
    // elements, which are expected to take 48 bytes.
    EXPECT_EQ(TypeSizeBytes(GetSymbolRecord(FindSymbolByName("matrix", 2) - 1)->type), 48u);
    // The underlying types: unsigned char where no enumerator is negative,
    // short with LOW=-3; a value reads as its enumerator's constant.
    auto underlying = [](const char* symbol) {
        // The lambda reads the enumeration descriptor's underlying type word after its kEnumType
        // and kTypeWord bytes, and yields 0 when the descriptor is missing, too short or of
        // another shape.
        uint32_t length;
        const uint8_t* d = TypeDescriptorBytes(GetSymbolRecord(FindSymbolByName(symbol, 2) - 1)->type, &length);
        return d && length > kTypeWordBytes && d[0] == kEnumType && d[1] == kTypeWord ? ReadU32(d + 2) : 0;
    };
    EXPECT_EQ(underlying("byteenum"), 0x84u);
    EXPECT_EQ(underlying("tone"), 0x81u);
}

// Builds an int-returning subroutine over [low, high). The extra attributes come after the
// standard ones, so unknown or user range attributes follow LowPc and HighPc.
Entry Function(const std::string& name, uint32_t low, uint32_t high, std::vector<Entry> children,
               std::vector<Attribute> more = {})
{
    std::vector<Attribute> attributes = {Name(name), FundType(kInteger), LowPc(low), HighPc(high)};
    attributes.insert(attributes.end(), more.begin(), more.end());
    return {kSubroutine, attributes, std::move(children)};
}

// Builds an int local whose location expression is place.
Entry Local(const std::string& name, const ByteString& place)
{
    return {kLocalVariable, {Name(name), FundType(kInteger), Location(place)}, {}};
}

// Units, functions, parameters, blocks and variables as scope records: a
// unit without lines is left out with all its functions and their locals,
// a unit without a low pc keeps none of its functions, and an entry at the
// top level that is no unit ends the walk.
TEST_F(Dwarf1ConstructTest, UnitsFunctionsAndVariablesTakeTheirScopeRecords)
{
    const uint32_t b = kUnitLow;
    // These are user attribute names ORed with form 1. The pair on widened (+0x40 to +0x60)
    // replaces its HighPc of +0x48, so its body reads as 20 bytes.
    const uint16_t kUserLow = 0x8041, kUserHigh = 0x8051;
    std::vector<Entry> parameters;
    // The five parameters all have an empty location. The expected records give p1 to p4 kind 5
    // with values 4 to 7, and p5 kind 4 with value 0.
    for (const char* p : {"p1", "p2", "p3", "p4", "p5"})
        parameters.push_back({kFormalParameter, {Name(p), FundType(kInteger), Location({})}, {}});
    Entry five = Function("five", b, b + 0x40, parameters);
    // The blocks cover +0x10..+0x20 and +0x14..+0x18, giving sizes 10 and 4 in hex. The frame
    // offsets 12 and 16 read as C and 10.
    five.children.push_back(
        {kLexicalBlock,
         {LowPc(b + 0x10), HighPc(b + 0x20)},
         {Local("blk", Frame(12)), {kLexicalBlock, {LowPc(b + 0x14), HighPc(b + 0x18)}, {Local("deep", Frame(16))}}}});
    LineSection lines;
    // nolow.c has this table but no LowPc. It reads as range FFFFFFFF 0, and its function outside
    // is dropped.
    const uint32_t noLow = lines.AddTable(b + 0x300, {{3, b + 0x300}});
    // kept.c and never.c share this table. never.c is never reached, so its lines add nothing.
    const uint32_t kept = lines.AddTable(b, {{10, b}, {11, b + 0x10}});
    DebugSection debug({
        {kCompileUnit,
         {Name("/a/nolines.c"), LowPc(b + 0x400), HighPc(b + 0x500)},
         {Function("lost", b + 0x400, b + 0x410,
                   {Local("lostlocal", Frame(8)),
                    {kLexicalBlock, {LowPc(b + 0x404), HighPc(b + 0x408)}, {Local("lostinner", Frame(4))}}})}},
        {kCompileUnit, {Name("/a/nolow.c"), StmtList(noLow)}, {Function("outside", b + 0x300, b + 0x310, {})}},
        // An attribute the reader does not know after the statement list.
        {kCompileUnit,
         {Name("C:\\src\\kept.c"), LowPc(b), HighPc(b + 0x200), StmtList(kept), Raw(0x01F2, Word(0))},
         {{kPaddingEntry, {}, {}},
          Local("unitstatic", Addr(b + 0x1F0)),
          five,
          Function("widened", b + 0x40, b + 0x48, {},
                   {Raw(kUserLow | 1, Word(b + 0x40)), Raw(kUserHigh | 1, Word(b + 0x60))}),
          Function("away", 0x90000000, 0x90000010, {Local("awaylocal", Frame(4))}),
          Local("afterwards", Addr(b + 0x1F4))}},
        {kTypedef, {Name("ends"), FundType(kInteger)}, {}},
        {kCompileUnit,
         {Name("never.c"), LowPc(b + 0x600), HighPc(b + 0x700), StmtList(kept)},
         {Function("unread", b + 0x600, b + 0x610, {})}},
    });
    std::string out = LoadDescribed(debug, lines);
    ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    auto at = [&](uint32_t offset) { return HexText(b + offset); };
    const std::vector<std::string> expected = {
        "1 nolow.c FFFFFFFF 0",
        "1 kept.c " + at(0) + " 200",
        "3 unitstatic " + at(0x1F0) + " 0",
        "3 five " + at(0) + " 0",
        "2  " + at(0) + " 40",
        "5 p1 4 0",
        "5 p2 5 0",
        "5 p3 6 0",
        "5 p4 7 0",
        "4 p5 0 0",
        "2  " + at(0x10) + " 10",
        "4 blk C 0",
        "2  " + at(0x14) + " 4",
        "4 deep 10 0",
        "3 widened " + at(0x40) + " 0",
        "2  " + at(0x40) + " 20",
        "255  0 0",
        "3 afterwards " + at(0x1F4) + " 0",
    };
    EXPECT_EQ(ScopeRecordTexts(), expected);
    // Two modules are expected: nolow.c and kept.c. Module names are kept upper-cased, as the
    // lookups below show.
    EXPECT_EQ(ModuleCount(), 2u);
    EXPECT_NE(FindModule("NOLOW.C", 0), nullptr);
    EXPECT_EQ(LineText(b + 0x10), "KEPT.C:11");
}

// A unit's table longer than one run of entries is read whole.
TEST_F(Dwarf1ConstructTest, LongLineTablesAreReadWhole)
{
    std::vector<LineRow> rows;
    for (uint32_t i = 0; i < 1000; ++i)
        rows.push_back({100 + i, kUnitLow + 4 * i});
    LineSection lines;
    DebugSection debug(
        {{kCompileUnit,
          {Name("long.c"), LowPc(kUnitLow), HighPc(kUnitLow + 4000), StmtList(lines.AddTable(kUnitLow, rows))},
          {}}});
    std::string out = LoadDescribed(debug, lines);
    ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    // The checked indexes straddle 408 and 409 and reach 818 and the last row, 999.
    for (uint32_t i : {0u, 408u, 409u, 818u, 999u})
        EXPECT_EQ(LineText(kUnitLow + 4 * i), "LONG.C:" + std::to_string(100 + i));
}

// Its lines are 32-bit words: those past 32,767 and 65,535 are kept whole.
TEST_F(Dwarf1ConstructTest, LinesPastSixteenBitsAreKeptWhole)
{
    LineSection lines;
    DebugSection debug({{kCompileUnit,
                         {Name("tall.c"), LowPc(kUnitLow), HighPc(kUnitLow + 8),
                          StmtList(lines.AddTable(kUnitLow, {{32798, kUnitLow}, {70005, kUnitLow + 4}}))},
                         {}}});
    std::string out = LoadDescribed(debug, lines);
    ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(LineText(kUnitLow), "TALL.C:32798");
    EXPECT_EQ(LineText(kUnitLow + 4), "TALL.C:70005");
}

// The defaults leave a case as the good unit with its good table, so each case sets only what it
// breaks. A stmtList of 0 selects the unit's own table.
struct MalformedCase {
    const char* what;
    std::vector<Entry> children = {};   // of a good unit
    ByteString after = {};              // raw bytes after the unit
    uint32_t stmtList = 0;              // when not the unit's table
    ByteString lines = {};              // when not the good table
};

// Builds levels entries of tag, each the only child of the one above, with the local innermost at
// the bottom. For example, 3 levels give tag, tag, tag, then innermost.
Entry Nested(uint16_t tag, int levels, std::vector<Attribute> attributes)
{
    Entry e{tag, attributes, {}};
    if (levels > 1)
        e.children.push_back(Nested(tag, levels - 1, attributes));
    else
        e.children.push_back(Local("innermost", Frame(4)));
    return e;
}

// Each malformed section is refused with kLoadBadFormat; the store is
// emptied after it and takes the next program.
TEST_F(Dwarf1ConstructTest, MalformedSectionsAreRefused)
{
    // Nine subscripts of 0..1 each.
    Subscripts nine;
    for (int i = 0; i < 9; ++i)
        nine.Bounds(0, 1);
    // There are 140 members of int, 4 bytes apart up to offset 556, inside ByteSize 560. Each name
    // is 250 letters plus its number.
    std::vector<Entry> wideMembers;
    for (int i = 0; i < 140; ++i)
        wideMembers.push_back({kMember,
                               {Name(std::string(250, char('a' + i % 26)) + std::to_string(i)), FundType(kInteger),
                                Location(MemberAt(4 * i))},
                               {}});
    // This table holds only a length word of 4 and an address, so it is shorter than its header.
    LineSection shortTable;
    PutWord(shortTable.Bytes(), 4);
    PutWord(shortTable.Bytes(), kUnitLow);
    LineSection longTable;
    // The length word claims 1000 bytes, but the section holds 8.
    PutWord(longTable.Bytes(), 1000);
    PutWord(longTable.Bytes(), kUnitLow);
    // A name of 65,530 bytes pushes the whole entry past what the case calls 65,536 bytes.
    Entry huge{kTypedef, {Name(std::string(65530, 'h')), FundType(kInteger)}, {}};
    Entry pastSection{kTypedef, {Name("t"), FundType(kInteger)}, {}};
    // The entry's length word is forced to 60000, which runs past the end of the section.
    pastSection.lengthOverride = 60000;
    // The raw trailing bytes are a length word followed by its entry: 0,0,0,0 is a length of 0,
    // and 0,0,0,2 followed by two zero bytes is a length of 2.
    const std::vector<MalformedCase> cases = {
        {"an entry of length 0", {}, {0, 0, 0, 0}},
        {"an entry of length 2", {}, {0, 0, 0, 2, 0, 0}},
        {"an entry of 65,536 bytes", {huge}},
        {"an entry past the section", {pastSection}},
        {"an unknown form", {{kTypedef, {Raw(0x00A9, {})}, {}}}},
        {"a block past its entry", {{kTypedef, {Raw(0x0023, Half(100))}, {}}}},
        {"a name without its end", {{kTypedef, {Raw(0x0038, {'a', 'b'})}, {}}}},
        {"a nesting of 129 levels",
         {Function("f", kUnitLow, kUnitLow + 0x40,
                   {Nested(kLexicalBlock, 129, {LowPc(kUnitLow), HighPc(kUnitLow + 4)})})}},
        {"nine dimensions", {{kArray, {nine.ElementFund(kInteger).Done()}, {}}}},
        {"an index type that is no integer", {{kArray, {Subscripts().Bounds(0, 3, kFloat).Done()}, {}}}},
        {"an unknown subscript format", {{kArray, {Subscripts().Item({0x05, 0, 7}).Done()}, {}}}},
        {"an enumerator of 3 bytes", {{kEnumeration, {ByteSize(3), ElementList({{1, "ONE"}}, 3)}, {}}}},
        {"an enumerator without its name's end",
         {{kEnumeration, {Raw(0x00F4, Word(5) + ByteString{0, 0, 0, 1, 'X'})}, {}}}},
        {"a type-table reference past the table", {{kTypeTableReference, {Raw(0x00FF, Half(0xFFFF))}, {}, -1, false}}},
        {"a modified type shorter than its base", {{kTypedef, {Block2(0x0063, {0x01})}, {}}}},
        {"structure members past the descriptor", {{kStructure, {Name("wide"), ByteSize(560)}, wideMembers}}},
        {"structures nested 33 deep", {Nested(kStructure, 33, {Name("s"), ByteSize(4)})}},
        {"a line table shorter than its header", {}, {}, 0, shortTable.Bytes()},
        {"a line table past its section", {}, {}, 0, longTable.Bytes()},
        {"a statement list past the line section", {}, {}, 5000},
    };
    for (const MalformedCase& c : cases) {
        // Each case gets a fresh line section with a one-row table, so no case sees another case's
        // bytes.
        LineSection lines;
        uint32_t table = lines.AddTable(kUnitLow, {{1, kUnitLow}});
        DebugSection debug(
            {{kCompileUnit,
              {Name("bad.c"), LowPc(kUnitLow), HighPc(kUnitLow + 0x100), StmtList(c.stmtList ? c.stmtList : table)},
              c.children}});
        ByteString bytes = debug.Bytes();
        Append(bytes, c.after);
        std::string out = LoadBytes(bytes, c.lines.empty() ? lines.Bytes() : c.lines);
        EXPECT_NE(out.find(Message(kMessageLoadErrorBase + kLoadBadFormat)), std::string::npos)
            << c.what << ": " << out;
        // After the refusal no symbol, scope or module may remain, not even the ELF symbols of the
        // refused file.
        EXPECT_EQ(SymbolCount() + ScopeCount() + ModuleCount(), 0u) << c.what;
    }
    // A plain program loaded after all the refusals must load and give main.
    EXPECT_NE(Run("L " + TestProgram("O0")).find("Complete"), std::string::npos);
    EXPECT_NE(FindSymbolByName("main", 2), 0u);
}

// The tool chain that merges its units into a first one without range or
// lines (-XCW): the later units' ranges join it, their lines go to their
// own modules (a table at address 0 adds none, a line 0 before an entry
// marked 0xFFFF is passed over), a function names a global symbol, and a
// function outside its unit is left out with what it holds.
class Dwarf1MergingTest : public Dwarf1ConstructTest {
protected:
    void SetUp() override
    {
        // The program file name is cleared and the session started with -XCW here, in place of the
        // base fixture's SetUp, which this override does not call.
        ProgramFileName[0] = 0;
        ui_.Start("-XCW");
    }
};

TEST_F(Dwarf1MergingTest, LaterUnitsMergeIntoTheFirst)
{
    const uint32_t b = kUnitLow;
    LineSection lines;
    const uint32_t tableB = lines.AddTable(b, {{5, b}, {0, b + 4}, {6, b + 8}});
    // A table based at address 0 adds no lines, so b + 0x40 has no line text.
    const uint32_t tableC = lines.AddTable(0, {{7, b + 0x40}});
    // The parameter d is double, placed by an Atom(0x80, 2) expression, and its record is expected
    // as 5 d 22 0.
    Entry floatParameter{kFormalParameter, {Name("d"), FundType(kDouble), Location(Atom(0x80, 2))}, {}};
    DebugSection debug({
        {kCompileUnit, {Name("first.c")}, {}},
        {kCompileUnit,
         {Name("b.c"), LowPc(b), HighPc(b + 0x40), StmtList(tableB)},
         {Function("fb", b, b + 0x20, {floatParameter}),
          Function("away", 0x90000000, 0x90000010, {Local("gone", Frame(4))})}},
        {kCompileUnit, {Name("c.c"), LowPc(b + 0x40), HighPc(b + 0x80), StmtList(tableC)}, {}},
    });
    std::string out = LoadDescribed(debug, lines);
    ASSERT_NE(out.find("Complete"), std::string::npos) << out;
    // The first unit spans b..b+0x80, built from b.c (0..0x40) and c.c (0x40..0x80). The later
    // units leave no unit records, and away and gone are absent.
    const std::vector<std::string> expected = {"1 first.c " + HexText(b) + " 80", "3 fb " + HexText(b) + " 0",
                                               "2  " + HexText(b) + " 20", "5 d 22 0"};
    EXPECT_EQ(ScopeRecordTexts(), expected);
    // fb names its global symbol, so the symbol takes the function's type text.
    EXPECT_EQ(SymbolTypeText("fb"), "u(82)d1");
    EXPECT_EQ(LineText(b), "B.C:5");
    EXPECT_EQ(LineText(b + 8), "B.C:6");
    EXPECT_EQ(LineText(b + 0x40), "");
}

// The breakpoints a load clears are looked up in the new program's modules,
// which moves the current module away from the one still being filled: its
// lines still go to the module they belong to.
TEST_F(Dwarf1MergingTest, ALoadThatClearsBreakpointsKeepsTheLines)
{
    const uint32_t b = kUnitLow;
    LineSection lines;
    const uint32_t tableB = lines.AddTable(b, {{5, b}, {6, b + 8}});
    const uint32_t tableC = lines.AddTable(0, {{7, b + 0x40}});
    DebugSection debug({
        {kCompileUnit, {Name("first.c")}, {}},
        {kCompileUnit, {Name("b.c"), LowPc(b), HighPc(b + 0x40), StmtList(tableB)}, {Function("fb", b, b + 0x20, {})}},
        {kCompileUnit, {Name("c.c"), LowPc(b + 0x40), HighPc(b + 0x80), StmtList(tableC)}, {}},
    });
    ASSERT_NE(LoadDescribed(debug, lines).find("Complete"), std::string::npos);
    Run("BP " + HexText(b + 8));
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    // Reloading the same description clears the table, and the lines of b.c must still land in
    // B.C.
    ASSERT_NE(LoadDescribed(debug, lines).find("Complete"), std::string::npos);
    EXPECT_EQ(SoftwareBreakpointTable.count, 0);
    EXPECT_EQ(LineText(b), "B.C:5");
    EXPECT_EQ(LineText(b + 8), "B.C:6");
}

}   // namespace
