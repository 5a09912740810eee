// ECOFF line numbers: per procedure descriptor its first line, then the
// packed line table (a line delta and an instruction count per byte), into
// the module of its file.
#include "engine/codepane.h"
#include "program/coff_internal.h"
#include "program/load_command.h"
#include "program/modules.h"

namespace {

constexpr uint32_t kProcedureSize = 52;
constexpr uint32_t kProcedureWindow = 16;
constexpr uint32_t kPiece = 1024;
constexpr int32_t kNoLine = -1;
constexpr int kDeltaEscape = -8;   // the delta is in the next two bytes

struct Procedure {
    uint32_t adr;
    int32_t lnLow, lnHigh;
    uint32_t cbLineOffset;
};

bool ReadProcedure(TableWindow& procedures, uint32_t i, Procedure* p)
{
    const uint8_t* b = procedures.At(i);
    if (b)
        *p = {FileWordAt(b), static_cast<int32_t>(FileWordAt(b + 40)), static_cast<int32_t>(FileWordAt(b + 44)),
              FileWordAt(b + 48)};
    return b != nullptr;
}

struct PackedLines {
    uint32_t at, end;   // file offsets of the procedure's bytes
    uint8_t piece[kPiece];
    uint32_t pieceAt, held;   // the bytes in the piece
};

// The byte at the file offset, through 1 KB pieces; -1 past the end.
int NextByte(PackedLines& lines)
{
    if (lines.at >= lines.end)
        return -1;
    if (lines.at < lines.pieceAt || lines.at >= lines.pieceAt + lines.held) {
        lines.pieceAt = lines.at;
        lines.held = lines.end - lines.at < kPiece ? lines.end - lines.at : kPiece;
        LoaderSeek(kContentHandle, lines.at, 0);
        if (!LoaderReadAll(kContentHandle, lines.piece, lines.held)) {
            lines.held = 0;
            return -1;
        }
    }
    return lines.piece[lines.at++ - lines.pieceAt];
}

// The packed lines of one procedure from its first line; the last one
// stops at the code limit. 0, or 3 on a full store.
int16_t ReadPackedLines(PackedLines& lines, int32_t line, uint32_t address, bool last, uint32_t* lastAddress)
{
    for (int b; (b = NextByte(lines)) >= 0;) {
        int delta = static_cast<int8_t>(b) >> 4;
        if (delta == kDeltaEscape) {
            int high = NextByte(lines), low = NextByte(lines);
            if (low < 0)
                break;
            delta = static_cast<int16_t>(high << 8 | low);
        }
        if (last && address >= EcoffCodeLimit)
            break;
        line += delta;
        if (AddLineEntry(static_cast<uint32_t>(line) & 0xFFFF, address))
            return kLoadStoreFull;
        *lastAddress = address;
        address += 4 * ((b & 0xF) + 1);
    }
    return kLoaded;
}

}   // namespace

int16_t EcoffReadFileLines(const EcoffFileDescriptor& fd, const char* fileName)
{
    const EcoffSymbolicHeader& h = CoffFile.symbolic;
    if (fd.cpd == 0)
        return kLoaded;
    TableWindow procedures;
    if (!procedures.Open(kHeaderHandle, h.cbPdOffset + kProcedureSize * fd.ipdFirst, fd.cpd, kProcedureSize,
                         kProcedureWindow))
        return CoffStatus;
    // The file's packed lines lie in the line table.
    if (uint64_t{fd.cbLineOffset} + fd.cbLine > h.cbLine || !CoffTableFits(h.cbLineOffset, h.cbLine, 1))
        return kLoadBadFormat;
    const uint32_t fileLines = h.cbLineOffset + fd.cbLineOffset;
    Procedure p, next;
    if (!ReadProcedure(procedures, 0, &p))
        return CoffStatus;
    if (p.lnLow == kNoLine)
        return kLoaded;
    if (AddModule(fileName, nullptr))
        return kLoadStoreFull;
    SetPaneMode(2);
    PackedLines lines;
    lines.held = 0;
    lines.pieceAt = 0;
    int16_t result = kLoaded;
    for (uint32_t i = 0; i < fd.cpd && result == kLoaded; p = next, ++i) {
        const bool last = i + 1 == fd.cpd;
        if (!last && !ReadProcedure(procedures, i + 1, &next))
            return CoffStatus;
        const uint32_t end = last ? fd.cbLine : next.cbLineOffset;
        if (p.cbLineOffset > end || end > fd.cbLine) {
            result = kLoadBadFormat;   // its packed lines reach past the file's
            break;
        }
        const uint32_t address = fd.adr + p.adr;
        if (address < EcoffCodeLimit && AddLineEntry(static_cast<uint32_t>(p.lnLow) & 0xFFFF, address))
            return kLoadStoreFull;
        lines.at = fileLines + p.cbLineOffset;
        lines.end = fileLines + end;
        uint32_t lastAddress = address;
        result = ReadPackedLines(lines, p.lnLow, address, last, &lastAddress);
        if (result == kLoaded && p.lnHigh != kNoLine &&
            AddLineEntry(static_cast<uint32_t>(p.lnHigh) & 0xFFFF, lastAddress))
            result = kLoadStoreFull;
    }
    FinishModuleLines();
    return result;
}
