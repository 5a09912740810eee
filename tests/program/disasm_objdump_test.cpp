// The disassembler against the cross toolchain's objdump: every word of the
// sample's code and of the encoding groups (tests/program/disasm) is
// disassembled and compared with objdump's line for it: mnemonic, operands
// and targets. Both lines are brought to one notation first; the only other
// differences allowed are those in kNotationDifferences, each a difference
// that the debugger's own instruction table makes on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "oracle/elf_image.h"
#include "program/disasm.h"
#include "program/store_fixture.h"

namespace {

// One instruction in the common notation: lower-case mnemonic; registers
// "$n" (general, coprocessor, debug) or "$fn" (floating point); numbers in
// signed decimal; '(' ')' '[' ']' as their own operands.
struct Line {
    // Lower case on both sides, so the comparison does not depend on the case each tool prints
    // mnemonics in.
    std::string mnemonic;
    std::vector<std::string> operands;

    // Both lines are compared through this text, e.g. {"lw", {"$31", "0", "(", "$29", ")"}} gives
    // "lw\t$31 0 ( $29 )", so a failure prints both lines in one readable form.
    std::string Text() const
    {
        std::string text = mnemonic;
        for (std::size_t i = 0; i < operands.size(); ++i)
            text += (i ? " " : "\t") + operands[i];
        return text;
    }
    bool operator==(const Line&) const = default;
};

// The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Signed decimal is the common notation both sides' numbers are brought to.
std::string Number(long long value) { return std::to_string(value); }

// Splits operands at ',' and around brackets.
std::vector<std::string> SplitOperands(const std::string& text)
{
    // Commas and spaces both end a token and empty tokens are dropped, so "$31,  (  $29  )" gives
    // "$31", "(", "$29", ")" and "14(sp)" gives "14", "(", "sp", ")".
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&] {
        if (!current.empty())
            parts.push_back(current);
        current.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ' ') {
            flush();
        } else if (c == '(' || c == ')' || c == '[' || c == ']') {
            flush();
            parts.push_back(std::string(1, c));
        } else {
            current += c;
        }
    }
    flush();
    return parts;
}

// Ours: "MNEMONIC\toperands", registers r/f/$/dr + number, numbers in
// hexadecimal with an optional '-'.
Line OurLine(const std::string& text)
{
    Line line;
    // A line without a tab, such as "nop", has no operands and keeps an empty operand list.
    std::size_t tab = text.find('\t');
    line.mnemonic = Lower(text.substr(0, tab));
    if (tab == std::string::npos)
        return line;
    // A whole operand of r, f, $ or dr plus digits is a register: "f4" becomes "$f4", while "r2"
    // and "dr2" both become "$2".
    static const std::regex reg("(r|f|\\$|dr)([0-9]+)");
    for (const std::string& op : SplitOperands(text.substr(tab + 1))) {
        std::smatch m;
        if (std::regex_match(op, m, reg))
            line.operands.push_back((m[1] == "f" ? "$f" : "$") + m[2].str());
        else if (op == "(" || op == ")" || op == "[" || op == "]")
            line.operands.push_back(op);
        else
            line.operands.push_back(Number(std::stoll(op, nullptr, 16)));
    }
    return line;
}

// objdump's: registers as written, numbers "0x" hexadecimal or decimal; a
// branch or jump target is hexadecimal without prefix when a "<symbol>"
// follows it.
Line ObjdumpLine(std::string mnemonic, std::string operands)
{
    Line line{mnemonic, {}};
    // A listed target such as "80001000 <main+0x10>" is rewritten to "0x80001000", so the
    // hexadecimal branch below reads it.
    static const std::regex target("([0-9a-f]+) <[^>]*>");
    std::smatch m;
    if (std::regex_search(operands, m, target))
        operands = m.prefix().str() + "0x" + m[1].str() + m.suffix().str();
    for (const std::string& op : SplitOperands(operands)) {
        // Tokens starting with 'c' are kept as written so that names such as c1_fir reach the
        // rename in kNotationDifferences.
        if (op[0] == '$' || op == "(" || op == ")" || op == "[" || op == "]" || op[0] == 'c')
            line.operands.push_back(op);
        else if (op.rfind("0x", 0) == 0)
            line.operands.push_back(Number(static_cast<long long>(std::stoull(op, nullptr, 16))));
        else
            line.operands.push_back(Number(std::stoll(op, nullptr, 10)));
    }
    return line;
}

bool Is(const Line& l, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (l.mnemonic == n)
            return true;
    return false;
}

// The index must lie within the operands.
void Drop(Line& l, std::size_t index) { l.operands.erase(l.operands.begin() + static_cast<long>(index)); }

// Operands not named in the map are left as they are.
void Rename(Line& l, const std::map<std::string, std::string>& names)
{
    for (std::string& op : l.operands)
        if (auto it = names.find(op); it != names.end())
            op = it->second;
}

// The differences of notation between the two, each applied to objdump's
// line when it fits.
struct NotationDifference {
    const char* what;
    bool (*fits)(const Line& objdump);
    void (*rewrite)(Line& objdump);
};

// The test applies the entries in this order, and each entry tests the line as the earlier entries
// left it.
const NotationDifference kNotationDifferences[] = {
    {"NOP is a row of its own: sll $0,$0,0",
     [](const Line& l) {
         return l.mnemonic == "sll" && l.operands == std::vector<std::string>{"$0", "$0", "0"};
     },
     [](Line& l) {
         // Compared whole with the operands, so only the all-zero form becomes nop.
         l = {"nop", {}};
     }},
    {"MOVE and DMOVE are rows of their own: addu/daddu rd,rs,$0",
     [](const Line& l) {
         return Is(l, {"addu", "daddu"}) && l.operands[2] == "$0";
     },
     [](Line& l) {
         l.mnemonic = l.mnemonic == "addu" ? "move" : "dmove";
         Drop(l, 2);
     }},
    {"objdump keeps its aliases neg, negu, dneg and dnegu: sub/subu/dsub/dsubu rd,$0,rt",
     [](const Line& l) {
         return Is(l, {"neg", "negu", "dneg", "dnegu"});
     },
     [](Line& l) {
         // "neg $2,$3" becomes "sub $2 $0 $3" and "dnegu" becomes "dsubu".
         l.mnemonic = (l.mnemonic[0] == 'd' ? "dsub" : "sub") + std::string(l.mnemonic.back() == 'u' ? "u" : "");
         l.operands.insert(l.operands.begin() + 1, "$0");
     }},
    {"objdump keeps its alias dli: ori rt,$0,imm", [](const Line& l) { return l.mnemonic == "dli"; },
     [](Line& l) {
         l.mnemonic = "ori";
         // "dli $2,5" becomes "ori $2 $0 5".
         l.operands.insert(l.operands.begin() + 1, "$0");
     }},
    {"JALR always shows rd; objdump leaves out rd 31",
     [](const Line& l) { return l.mnemonic == "jalr" && l.operands.size() == 1; },
     [](Line& l) { l.operands.insert(l.operands.begin(), "$31"); }},
    {"the divides show rs,rt; objdump writes the destination $0 first",
     [](const Line& l) {
         // Only the three-operand form has the $0 destination to drop: "div $0,$4,$5" becomes "div
         // $4 $5".
         return Is(l, {"div", "divu", "ddiv", "ddivu"}) && l.operands.size() == 3;
     },
     [](Line& l) { Drop(l, 0); }},
    {"BREAK and SYSCALL show no code",
     [](const Line& l) {
         return Is(l, {"break", "syscall"});
     },
     [](Line& l) { l.operands.clear(); }},
    {"the register traps show no code",
     [](const Line& l) {
         // The code is the third operand: "teq $4,$5,7" becomes "teq $4 $5".
         return Is(l, {"teq", "tge", "tgeu", "tlt", "tltu", "tne"}) && l.operands.size() == 3;
     },
     [](Line& l) { Drop(l, 2); }},
    {"condition codes are numbers, not $fccN",
     [](const Line& l) {
         for (const std::string& op : l.operands)
             if (op.rfind("$fcc", 0) == 0)
                 return true;
         return false;
     },
     [](Line& l) {
         for (std::string& op : l.operands)
             if (op.rfind("$fcc", 0) == 0)
                 op = op.substr(4);
     }},
    {"the FPU moves name the FPU register as a coprocessor register $n",
     [](const Line& l) {
         return Is(l, {"mfc1", "mtc1", "dmfc1", "dmtc1"});
     },
     [](Line& l) { l.operands[1] = "$" + l.operands[1].substr(2); }},
    {"FPU control registers are numbers, not names",
     [](const Line& l) {
         return Is(l, {"cfc1", "ctc1"});
     },
     [](Line& l) {
         Rename(l, {{"c1_fir", "$0"}, {"c1_fcsr", "$31"}});
     }},
    {"MFPS and MTPS of event register 0 are MFC0 and MTC0 of CP0 register 25, whose rows come first",
     [](const Line& l) {
         return Is(l, {"mfps", "mtps"}) && l.operands[1] == "0";
     },
     [](Line& l) {
         l.mnemonic = l.mnemonic == "mfps" ? "mfc0" : "mtc0";
         l.operands[1] = "$25";
     }},
    {"the generic coprocessor operations are COP0 to COP3",
     [](const Line& l) {
         return Is(l, {"c0", "c1", "c2", "c3"});
     },
     [](Line& l) { l.mnemonic = "cop" + l.mnemonic.substr(1); }},
    {"STANDBY, SUSPEND and HIBERNATE have no row: the COP0 operation with its code",
     [](const Line& l) {
         return Is(l, {"standby", "suspend", "hibernate"});
     },
     [](Line& l) {
         // The code is written as decimal, like every number in the common notation: standby
         // becomes "cop0 33".
         l.operands = {Number(l.mnemonic == "standby" ? 0x21 : l.mnemonic == "suspend" ? 0x22 : 0x23)};
         l.mnemonic = "cop0";
     }},
    {"a word of no instruction is ????", [](const Line& l) { return l.mnemonic == ".word"; },
     [](Line& l) {
         l = {"????", {}};
     }},
};

struct ListedWord {
    Line line;
    std::string raw;   // objdump's text, for messages
};

// Address -> objdump's line, from a listing.
std::map<uint32_t, ListedWord> ReadListing(const std::string& path)
{
    // A later line for the same address replaces the earlier one.
    std::map<uint32_t, ListedWord> lines;
    // A file that cannot be opened reads no lines and gives an empty map, which the size check in
    // the test then fails.
    std::ifstream in(path);
    // Only instruction rows match (address, colon, tab, eight hex digits, space, tab, mnemonic,
    // optional tab and operands); headers, symbol labels and blank lines are skipped.
    static const std::regex row("^ *([0-9a-f]+):\t[0-9a-f]{8} \t([^\t]+)(?:\t(.*))?$");
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_match(text, m, row))
            lines[static_cast<uint32_t>(std::stoul(m[1], nullptr, 16))] = {ObjdumpLine(m[2], m[3]), text};
    }
    return lines;
}

std::string BuildPath(const std::string& relative)
{
    const char* build = std::getenv("VELDRIN_BUILD_DIR");
    // Without VELDRIN_BUILD_DIR the paths are relative to the working directory.
    return std::string(build ? build : ".") + "/" + relative;
}

struct Program {
    const char* elf;   // under the build directory
    const char* listing;
};

class DisasmObjdumpTest : public StoreFixture, public ::testing::WithParamInterface<Program> { };

TEST_P(DisasmObjdumpTest, EveryWordMatchesObjdump)
{
    std::string error;
    auto image = oracle::ReadElfImage(BuildPath(GetParam().elf), &error);
    ASSERT_TRUE(image) << error;
    const oracle::ElfSection* text = image->Section(".text");
    ASSERT_NE(text, nullptr);
    std::map<uint32_t, ListedWord> listing = ReadListing(BuildPath(GetParam().listing));
    // At least one listed line per word, so an empty or wrong listing fails before any comparison.
    ASSERT_GE(listing.size(), text->bytes.size() / 4);

    int compared = 0;
    for (std::size_t offset = 0; offset + 4 <= text->bytes.size(); offset += 4) {
        const uint8_t* b = &text->bytes[offset];
        // The section's bytes are big-endian; the disassembler reads the word from
        // InstructionWord, so it is set before the call.
        InstructionWord = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        uint32_t address = text->addr + static_cast<uint32_t>(offset);
        char out[kDisasmLineSize];
        DisassembleInstruction(address, out);
        auto listed = listing.find(address);
        // Every word of .text must have its objdump line, or the run for this program stops here.
        ASSERT_NE(listed, listing.end()) << std::hex << address;
        Line theirs = listed->second.line;
        // A line may take several rewrites, such as a condition-code rename followed by none
        // other.
        for (const NotationDifference& d : kNotationDifferences)
            if (d.fits(theirs))
                d.rewrite(theirs);
        // Text, not operator==, is compared so the failure shows both lines, the word and
        // objdump's raw row.
        EXPECT_EQ(OurLine(out).Text(), theirs.Text())
            << std::hex << address << ": word " << InstructionWord << ", objdump: " << listed->second.raw;
        ++compared;
    }
    // Guards against a .text section with no whole word, which would otherwise pass with nothing
    // compared.
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DisasmObjdumpTest,
    ::testing::Values(Program{"demo/dry", "tests/program/disasm/dry.dis"},
                      Program{"tests/program/disasm/r3000.elf", "tests/program/disasm/r3000.elf.dis"},
                      Program{"tests/program/disasm/r6000.elf", "tests/program/disasm/r6000.elf.dis"},
                      Program{"tests/program/disasm/vr4120.elf", "tests/program/disasm/vr4120.elf.dis"},
                      Program{"tests/program/disasm/vr4111.elf", "tests/program/disasm/vr4111.elf.dis"},
                      Program{"tests/program/disasm/r4650.elf", "tests/program/disasm/r4650.elf.dis"},
                      Program{"tests/program/disasm/vr5400.elf", "tests/program/disasm/vr5400.elf.dis"}),
    [](const ::testing::TestParamInfo<Program>& info) {
        // The test name is the file's base name up to its first '.':
        // "tests/program/disasm/r3000.elf" gives "r3000" and "demo/dry" gives "dry".
        std::string name = info.param.elf;
        name = name.substr(name.rfind('/') + 1);
        return name.substr(0, name.find('.'));
    });

}   // namespace
