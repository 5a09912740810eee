#include "sample/dwarf_rewrite/debug_line.h"

#include <algorithm>
#include <iterator>

namespace dwarf_rewrite {
namespace {

enum : uint8_t {
    kCopy = 1, kAdvancePc = 2, kAdvanceLine = 3, kSetFile = 4, kSetColumn = 5,
    kNegateStmt = 6, kSetBasicBlock = 7, kConstAddPc = 8, kFixedAdvancePc = 9,
    kEndSequence = 1, kSetAddress = 2, kDefineFile = 3,
};

// What the new programs are written with: one byte per instruction, line
// steps of 0 to 3 and address steps up to 61 bytes in one special opcode.
constexpr uint8_t kLineBase = 0, kLineRange = 4, kOpcodeBase = 10;
constexpr uint8_t kStandardLengths[kOpcodeBase - 1] = {0, 1, 1, 1, 1, 0, 0, 0, 1};

struct Row {
    uint32_t address;
    uint64_t file;
    int64_t line;
};

struct Sequence {
    std::vector<Row> rows;
    uint32_t end = 0;
};

struct Program {
    Bytes tables;  // include directories and file names, as found
    std::vector<Sequence> sequences;
};

struct Header {
    uint8_t minInstruction, defaultIsStmt, lineRange, opcodeBase;
    int8_t lineBase;
    Bytes standardLengths;
};

size_t SkipTables(const Bytes& b, size_t o) {
    while (b.at(o) != 0)  // include directories
        while (b.at(o++) != 0) {}
    ++o;
    while (b.at(o) != 0) {  // file names: name, directory, time, size
        while (b.at(o++) != 0) {}
        Uleb(b, o), Uleb(b, o), Uleb(b, o);
    }
    return o + 1;
}

// Runs one program's opcodes, collecting its statement rows.
std::vector<Sequence> Run(const Bytes& b, size_t o, size_t end, const Header& h) {
    std::vector<Sequence> sequences(1);
    uint32_t address = 0;
    uint64_t file = 1;
    int64_t line = 1;
    bool isStmt = h.defaultIsStmt != 0;
    // Of the rows at one address the last one stands: it is the statement
    // whose code starts there.
    auto row = [&] {
        if (!isStmt) return;
        std::vector<Row>& rows = sequences.back().rows;
        if (!rows.empty() && rows.back().address == address) rows.pop_back();
        rows.push_back({address, file, line});
    };
    while (o < end) {
        uint8_t op = b.at(o++);
        if (op >= h.opcodeBase) {
            uint8_t adjusted = op - h.opcodeBase;
            address += (adjusted / h.lineRange) * h.minInstruction;
            line += h.lineBase + adjusted % h.lineRange;
            row();
            continue;
        }
        switch (op) {
        case 0: {
            uint64_t length = Uleb(b, o);
            size_t next = o + length;
            uint8_t ext = length ? b.at(o) : 0;
            if (ext == kEndSequence) {
                sequences.back().end = address;
                sequences.emplace_back();
                address = 0, file = 1, line = 1, isStmt = h.defaultIsStmt != 0;
            } else if (ext == kSetAddress) {
                address = Be32(b, o + 1);
            } else if (ext == kDefineFile) {
                Fail("DW_LNE_define_file is not carried over");
            }
            o = next;
            break;
        }
        case kCopy: row(); break;
        case kAdvancePc: address += uint32_t(Uleb(b, o) * h.minInstruction); break;
        case kAdvanceLine: line += Sleb(b, o); break;
        case kSetFile: file = Uleb(b, o); break;
        case kSetColumn: Uleb(b, o); break;
        case kNegateStmt: isStmt = !isStmt; break;
        case kSetBasicBlock: break;
        case kConstAddPc: address += ((255 - h.opcodeBase) / h.lineRange) * h.minInstruction; break;
        case kFixedAdvancePc: address += Be16(b, o), o += 2; break;
        default:  // a later standard opcode: pass over its operands
            for (uint8_t n = h.standardLengths.at(op - 1); n > 0; --n) Uleb(b, o);
        }
    }
    sequences.pop_back();  // opened by the last end_sequence
    return sequences;
}

Program Decode(const Bytes& b, size_t base, size_t end) {
    uint16_t version = Be16(b, base + 4);
    if (version < 2 || version > 4) Fail("line program version " + std::to_string(version));
    size_t o = base + 10;
    size_t programStart = o + Be32(b, base + 6);
    Header h{};
    h.minInstruction = b.at(o++);
    if (version >= 4) ++o;  // maximum_operations_per_instruction
    h.defaultIsStmt = b.at(o++);
    h.lineBase = int8_t(b.at(o++));
    h.lineRange = b.at(o++);
    h.opcodeBase = b.at(o++);
    if (h.lineRange == 0 || h.opcodeBase == 0) Fail("bad line program header");
    h.standardLengths.assign(b.begin() + o, b.begin() + o + h.opcodeBase - 1);
    o += h.opcodeBase - 1;
    size_t tablesEnd = SkipTables(b, o);
    return {Bytes(b.begin() + o, b.begin() + tablesEnd), Run(b, programStart, end, h)};
}

void PutExtended(Bytes& out, uint8_t op, const Bytes& operands) {
    out.push_back(0);
    PutUleb(out, operands.size() + 1);
    out.push_back(op);
    out.insert(out.end(), operands.begin(), operands.end());
}

void Encode(const Sequence& s, Bytes& out) {
    uint32_t address = s.rows.front().address;
    uint64_t file = 1;
    int64_t line = 1;
    Bytes at;
    PutBe32(at, address);
    PutExtended(out, kSetAddress, at);
    for (const Row& r : s.rows) {
        if (r.file != file) {
            out.push_back(kSetFile);
            PutUleb(out, file = r.file);
        }
        if (r.address < address) Fail("line rows out of address order");
        uint32_t step = r.address - address;
        int64_t lines = r.line - line;
        if (lines >= kLineBase && lines < kLineBase + kLineRange &&
            step * kLineRange + (lines - kLineBase) + kOpcodeBase <= 255) {
            out.push_back(uint8_t(step * kLineRange + (lines - kLineBase) + kOpcodeBase));
        } else {
            if (step) out.push_back(kAdvancePc), PutUleb(out, step);
            if (lines) out.push_back(kAdvanceLine), PutSleb(out, lines);
            out.push_back(kCopy);
        }
        address = r.address, line = r.line;
    }
    if (s.end > address) out.push_back(kAdvancePc), PutUleb(out, s.end - address);
    PutExtended(out, kEndSequence, {});
}

Bytes Encode(const Program& p) {
    // minimum_instruction_length, default_is_stmt, line_base, line_range,
    // opcode_base, the standard opcodes' operand counts, the tables.
    Bytes header(5 + sizeof kStandardLengths + p.tables.size());
    header[0] = 1, header[1] = 1, header[2] = kLineBase, header[3] = kLineRange, header[4] = kOpcodeBase;
    std::copy(std::begin(kStandardLengths), std::end(kStandardLengths), header.begin() + 5);
    std::copy(p.tables.begin(), p.tables.end(), header.begin() + 5 + sizeof kStandardLengths);
    Bytes program;
    for (const Sequence& s : p.sequences)
        if (!s.rows.empty()) Encode(s, program);
    Bytes out;
    PutBe32(out, uint32_t(2 + 4 + header.size() + program.size()));
    out.push_back(0), out.push_back(2);  // version 2
    PutBe32(out, uint32_t(header.size()));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), program.begin(), program.end());
    return out;
}

}  // namespace

Bytes RewriteDebugLine(const Bytes& line) {
    Bytes out;
    for (size_t base = 0; base < line.size();) {
        size_t end = base + 4 + Be32(line, base);
        if (end > line.size()) Fail("line program past the end of .debug_line");
        Bytes unit = Encode(Decode(line, base, end));
        out.insert(out.end(), unit.begin(), unit.end());
        base = end;
    }
    return out;
}

}  // namespace dwarf_rewrite
