// Writes the symbolic information of a MIPS ECOFF file from a description,
// as the format's published layout has it (big-endian): per file a file
// descriptor with its local symbols, auxiliary entries (type information
// records, relative indexes, bounds), local strings, procedure
// descriptors with their packed line numbers and a relative file table;
// then the external symbols. The information goes at the end of a
// container that mips-linux-gnu-objcopy -O ecoff-bigmips wrote, whose
// symbolic header is replaced; its own external symbols are kept.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "load/elf_builder.h"

namespace ecoff {

enum St : uint8_t {
    stNil = 0,
    stGlobal = 1,
    stStatic = 2,
    stParam = 3,
    stLocal = 4,
    stProc = 6,
    stBlock = 7,
    stEnd = 8,
    stMember = 9,
    stTypedef = 10,
    stFile = 11,
    stStaticProc = 14,
    stStruct = 26,
    stUnion = 27,
    stEnum = 28,
};
enum Sc : uint8_t {
    scNil = 0,
    scText = 1,
    scData = 2,
    scBss = 3,
    scRegister = 4,
    scAbs = 5,
    scUndefined = 6,
    scBits = 8,
    scInfo = 11,
};
enum Bt : uint8_t {
    btNil = 0,
    btAdr = 1,
    btChar = 2,
    btUChar = 3,
    btShort = 4,
    btUShort = 5,
    btInt = 6,
    btUInt = 7,
    btLong = 8,
    btULong = 9,
    btFloat = 10,
    btDouble = 11,
    btStruct = 12,
    btUnion = 13,
    btEnum = 14,
    btTypedef = 15,
};
enum Tq : uint8_t { tqNil = 0, tqPtr = 1, tqProc = 2, tqArray = 3, tqVol = 5, tqConst = 6 };
constexpr uint32_t kIndexNil = 0xFFFFF;
constexpr uint32_t kRfdEscape = 0xFFF;

// A type as its auxiliary entries say it.
struct Type {
    uint8_t bt = btNil;
    std::vector<uint8_t> tq;                            // tq0 first (innermost)
    uint32_t rfd = 0, index = 0;                        // btStruct to btTypedef: the defining file and symbol
    std::vector<std::pair<int32_t, uint32_t>> arrays;   // per tqArray: high bound, element width in bits
    uint32_t bitWidth = 0;                              // a bit field's width
};
inline Type Basic(uint8_t bt, std::vector<uint8_t> tq = {}) { return {bt, std::move(tq), 0, 0, {}, 0}; }
inline Type Ref(uint8_t bt, uint32_t rfd, uint32_t index, std::vector<uint8_t> tq = {})
{
    return {bt, std::move(tq), rfd, index, {}, 0};
}

struct PackedLine {
    uint32_t line;
    uint32_t address;
};

struct Procedure {
    uint32_t address;   // absolute
    uint32_t symbol;    // its local symbol
    int32_t lnLow, lnHigh;
    std::vector<PackedLine> lines;   // in address order, each to the next
    uint32_t end;                    // the address after its code
};

class File {
public:
    File(std::string name, uint32_t adr)
        : name_(std::move(name))
        , adr_(adr)
    {
        Text(name_);
    }

    // A local symbol: its index in the file.
    uint32_t Symbol(uint8_t st, uint8_t sc, const std::string& name, uint32_t value, uint32_t index = kIndexNil)
    {
        symbols_.push_back({Text(name), value, st, sc, index});
        return static_cast<uint32_t>(symbols_.size() - 1);
    }
    // Sets the index field of a symbol written before (an end's position).
    void SetIndex(uint32_t symbol, uint32_t index) { symbols_.at(symbol).index = index; }
    uint32_t NextSymbol() const { return static_cast<uint32_t>(symbols_.size()); }

    uint32_t Aux(uint32_t word)
    {
        aux_.push_back(word);
        return static_cast<uint32_t>(aux_.size() - 1);
    }
    // The type's entries: the index of its information record.
    uint32_t TypeAux(const Type& t)
    {
        uint32_t tir = (t.bitWidth ? 1u << 31 : 0) | uint32_t(t.bt) << 24;
        const int shifts[6] = {12, 8, 4, 0, 20, 16};
        for (size_t k = 0; k < t.tq.size(); ++k)
            tir |= uint32_t(t.tq[k]) << shifts[k];
        uint32_t first = Aux(tir);
        if (t.bitWidth)
            Aux(t.bitWidth);
        if (t.bt >= btStruct && t.bt <= btTypedef)
            Reference(t.rfd, t.index);
        for (const auto& [high, width] : t.arrays) {
            Reference(kRfdEscape, 6);   // the index type, int
            Aux(0);                     // its file
            Aux(0);                     // the low bound
            Aux(static_cast<uint32_t>(high));
            Aux(width);
        }
        return first;
    }
    void Reference(uint32_t rfd, uint32_t index) { Aux(rfd << 20 | index); }

    void AddProcedure(const Procedure& p) { procedures_.push_back(p); }
    // The file's relative file table: relative number -> file number.
    void RelativeFiles(std::vector<uint32_t> files) { relativeFiles_ = std::move(files); }

    std::string name_;
    uint32_t adr_;
    struct Local {
        uint32_t iss, value;
        uint8_t st, sc;
        uint32_t index;
    };
    std::vector<Local> symbols_;
    std::vector<uint32_t> aux_;
    ByteString strings_;
    std::vector<Procedure> procedures_;
    std::vector<uint32_t> relativeFiles_;

private:
    uint32_t Text(const std::string& s)
    {
        uint32_t at = static_cast<uint32_t>(strings_.size());
        PutText(strings_, s);
        return at;
    }
};

inline uint32_t SymbolWord(uint8_t st, uint8_t sc, uint32_t index)
{
    return uint32_t(st) << 26 | uint32_t(sc & 0x1F) << 21 | (index & 0xFFFFF);
}

// The packed line bytes of a procedure: from its first line, each entry
// a line delta and a count of instructions (at most 16 per byte).
inline ByteString PackLines(const Procedure& p)
{
    ByteString b;
    int32_t line = p.lnLow;
    for (size_t k = 0; k < p.lines.size(); ++k) {
        uint32_t to = k + 1 < p.lines.size() ? p.lines[k + 1].address : p.end;
        uint32_t count = (to - p.lines[k].address) / 4;
        int32_t delta = static_cast<int32_t>(p.lines[k].line) - line;
        line = static_cast<int32_t>(p.lines[k].line);
        while (count > 0) {
            uint32_t n = count > 16 ? 16 : count;
            if (delta >= -7 && delta <= 7) {
                b.push_back(static_cast<uint8_t>((delta & 0xF) << 4 | (n - 1)));
            } else {
                b.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
                b.push_back(static_cast<uint8_t>(delta >> 8));
                b.push_back(static_cast<uint8_t>(delta));
            }
            delta = 0;
            count -= n;
        }
    }
    return b;
}

inline uint32_t ReadBig(const ByteString& b, size_t at)
{
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}
inline void SetBig(ByteString& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The container with the files' symbolic information in place of its own;
// its external symbols stay. Tables may be patched through the offsets.
struct Written {
    ByteString bytes;
    uint32_t header;   // the symbolic header's offset
};
inline Written WithSymbolicInformation(const ByteString& container, const std::vector<File>& files)
{
    ByteString out = container;
    const uint32_t oldHeader = ReadBig(container, 8);
    auto field = [&](uint32_t at) { return ReadBig(container, oldHeader + at); };
    const uint32_t extCount = field(88), extAt = field(92), extStringsSize = field(64), extStringsAt = field(68);
    while (out.size() % 4)
        out.push_back(0);
    const uint32_t header = static_cast<uint32_t>(out.size());
    out.resize(out.size() + 96, 0);
    auto table = [&]() {
        while (out.size() % 4)
            out.push_back(0);
        return static_cast<uint32_t>(out.size());
    };
    // Packed lines, local strings, auxiliaries, relative files, locals.
    ByteString lines, strings, pdrs, fdrs, symbols, aux, rfds;
    uint32_t symbolBase = 0, auxBase = 0, rfdBase = 0, pdrBase = 0;
    for (const File& f : files) {
        const uint32_t fileLines = static_cast<uint32_t>(lines.size());
        const uint32_t issBase = static_cast<uint32_t>(strings.size());
        Append(strings, f.strings_);
        for (const Procedure& p : f.procedures_) {
            for (uint32_t v : {p.address - f.adr_, p.symbol, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
                PutWord(pdrs, v);
            PutHalf(pdrs, 29);
            PutHalf(pdrs, 31);
            PutWord(pdrs, static_cast<uint32_t>(p.lnLow));
            PutWord(pdrs, static_cast<uint32_t>(p.lnHigh));
            PutWord(pdrs, static_cast<uint32_t>(lines.size()) - fileLines);
            Append(lines, PackLines(p));
        }
        for (const File::Local& s : f.symbols_) {
            PutWord(symbols, s.iss);
            PutWord(symbols, s.value);
            PutWord(symbols, SymbolWord(s.st, s.sc, s.index));
        }
        for (uint32_t a : f.aux_)
            PutWord(aux, a);
        for (uint32_t r : f.relativeFiles_)
            PutWord(rfds, r);
        for (uint32_t v : {f.adr_, 0u, issBase, static_cast<uint32_t>(f.strings_.size()), symbolBase,
                           static_cast<uint32_t>(f.symbols_.size()), 0u, 0u, 0u, 0u})
            PutWord(fdrs, v);
        PutHalf(fdrs, static_cast<uint16_t>(pdrBase));
        PutHalf(fdrs, static_cast<uint16_t>(f.procedures_.size()));
        for (uint32_t v : {auxBase, static_cast<uint32_t>(f.aux_.size()), f.relativeFiles_.empty() ? 0u : rfdBase,
                           static_cast<uint32_t>(f.relativeFiles_.size()), 0u, fileLines,
                           static_cast<uint32_t>(lines.size()) - fileLines})
            PutWord(fdrs, v);
        symbolBase += static_cast<uint32_t>(f.symbols_.size());
        auxBase += static_cast<uint32_t>(f.aux_.size());
        rfdBase += static_cast<uint32_t>(f.relativeFiles_.size());
        pdrBase += static_cast<uint32_t>(f.procedures_.size());
    }
    auto put = [&](const ByteString& t) {
        uint32_t at = table();
        Append(out, t);
        return at;
    };
    const uint32_t linesAt = put(lines), pdAt = put(pdrs), symAt = put(symbols), auxAt = put(aux);
    const uint32_t ssAt = put(strings), fdAt = put(fdrs), rfdAt = put(rfds);
    const uint32_t ssExtAt =
        put(ByteString(container.begin() + extStringsAt, container.begin() + extStringsAt + extStringsSize));
    const uint32_t extNewAt = put(ByteString(container.begin() + extAt, container.begin() + extAt + 16 * extCount));
    const uint32_t h[24] = {0x70090000,
                            0,
                            static_cast<uint32_t>(lines.size()),
                            linesAt,
                            0,
                            0,
                            pdrBase,
                            pdAt,
                            symbolBase,
                            symAt,
                            0,
                            0,
                            auxBase,
                            auxAt,
                            static_cast<uint32_t>(strings.size()),
                            ssAt,
                            extStringsSize,
                            ssExtAt,
                            static_cast<uint32_t>(files.size()),
                            fdAt,
                            rfdBase,
                            rfdAt,
                            extCount,
                            extNewAt};
    for (int i = 0; i < 24; ++i)
        SetBig(out, header + 4 * i, h[i]);
    SetBig(out, 8, header);
    return {out, header};
}

}   // namespace ecoff
