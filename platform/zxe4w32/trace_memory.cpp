#include "platform/zxe4w32/trace_memory.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace zxe4w32 {

// The memory keeps each instruction's record as the machine wrote it; a
// frame's status and count are worked out from the records when it is read.
// Frame layout as this emulator fills it (see ZxeTraceFrame):
// - status TPC for the first frame of a recording, EXP for an instruction
//   that raised an exception (count: the kind, by the vector its handler
//   starts at), NSEQ for an instruction reached by a jump, LSEQ otherwise;
//   for NSEQ and LSEQ the count is the number of instructions since the
//   last non-sequential one (capped at 0xFFFF);
// - address size 6: full address and the instruction word in data[0..3];
//   a load or store puts its address at byte 12, its size and direction at
//   byte 22, its value in data[8..] and sets flag bit 2;
// - raw mode (0): the instruction word and the data value packed from
//   data[0], each byte with its nibbles exchanged, count = nibbles;
// - the time stamp counts 100 ns at a 100 MHz pipeline clock (10 cycles).
namespace {
constexpr uint16_t kFlagData = 0x0004;
constexpr uint16_t kAccessStore = 0x0100;
constexpr uint64_t kCyclesPer100ns = 10;
constexpr uint64_t kTimeMask = (1ull << 40) - 1;
constexpr int64_t kMaxCount = 0xFFFF;

uint16_t ExceptionKind(uint64_t handlerPc)
{
    switch (handlerPc & 0x1FF) {
    case 0x000:
        return 4;   // TLB refill
    case 0x080:
        return 5;   // XTLB refill
    case 0x100:
        return 6;   // cache error
    default:
        return 7;   // other
    }
}

uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }

// The frames of a closed connection, kept for the next one opened in the
// same process (the debugger started again): their pages are mapped
// already, where new ones would each be cleared by the system as a
// recording first reaches it, which costs more than the recording.
// What they hold is never read: a memory reads only the frames it recorded.
// Never destroyed: a connection may close while the process ends.
struct SpareFrames {
    std::mutex mutex;
    std::unique_ptr<ZeroedBlock> block;
};
SpareFrames& Spare()
{
    static auto* spare = new SpareFrames;
    return *spare;
}

std::unique_ptr<ZeroedBlock> TakeFrames(size_t size)
{
    std::lock_guard<std::mutex> guard(Spare().mutex);
    if (Spare().block)
        return std::move(Spare().block);
    return std::make_unique<ZeroedBlock>(size);
}
}   // namespace

TraceMemory::TraceMemory(const bool& bigEndian)
    : bigEndian_(bigEndian)
    , store_(TakeFrames(sizeof(Entry) * ZXE_TRACE_FRAMES))
{
}

TraceMemory::~TraceMemory()
{
    std::lock_guard<std::mutex> guard(Spare().mutex);
    if (!Spare().block)
        Spare().block = std::move(store_);
}

void TraceMemory::Clear()
{
    held_ = 0;
    recording_ = false;
    ++generation_;
}

void TraceMemory::Start()
{
    Clear();
    recording_ = true;
}

bool TraceMemory::Record(std::span<const vr4120::RetireInfo> infos)
{
    if (!recording_)
        return false;
    Entry* const next = Frames() + held_;
    const size_t kept = std::min(infos.size(), Room());
    if (infos.data() != next)
        std::copy_n(infos.data(), kept, next);
    held_ += kept;
    recording_ = !Full();
    return !recording_;
}

int TraceMemory::Open(const ZxeTraceRequest& request)
{
    if (request.mode != 0 && request.mode != 1 && request.mode != 3)
        return ZXE_ERR_PARAM;
    open_ = held_ != 0;
    if (!open_)
        return ZXE_NO_TRACE_DATA;
    openGeneration_ = generation_;
    openCount_ = static_cast<int64_t>(held_);
    cursor_ = std::clamp<int64_t>(request.startFrame, 1 - openCount_, 0);
    mode_ = request.mode;
    lastBreak_ = LastBreakBefore(static_cast<size_t>(openCount_ - 1 + cursor_));
    return ZXE_OK;
}

int TraceMemory::Read(ZxeTraceFrame& frame)
{
    frame = {};
    frame.frame = ZXE_TRACE_NO_FRAME;
    if (!open_)
        return ZXE_NO_TRACE_DATA;
    if (cursor_ > 0 || openGeneration_ != generation_)
        return ZXE_TRACE_END;
    const auto i = static_cast<size_t>(openCount_ - 1 + cursor_);
    FillStatus(i, frame);
    Fill(Frames()[i], static_cast<int32_t>(cursor_), frame);
    ++cursor_;
    return ZXE_OK;
}

// The first frame, one reached by a jump and one that raised an exception
// start a new sequence.
bool TraceMemory::BreaksSequence(size_t i) const
{
    const Entry& e = Frames()[i];
    return i == 0 || e.nonSequential || e.exception >= 0;
}

// Looked for no further back than the count can tell: a sequence longer
// than that counts the same from anywhere behind.
int64_t TraceMemory::LastBreakBefore(size_t i) const
{
    const int64_t floor = std::max<int64_t>(static_cast<int64_t>(i) - kMaxCount - 1, 0);
    for (auto j = static_cast<int64_t>(i) - 1; j >= floor; --j)
        if (BreaksSequence(static_cast<size_t>(j)))
            return j;
    return floor - 1;
}

// Frames are read one after the other, so the last break is carried from
// one to the next; Open looks for it where the reading starts.
void TraceMemory::FillStatus(size_t i, ZxeTraceFrame& frame)
{
    const Entry& e = Frames()[i];
    const auto since = static_cast<int64_t>(i) - lastBreak_;
    if (i == 0) {
        frame.status = ZXE_TRACE_TPC;
        frame.count = 0;
    } else {
        frame.status = e.nonSequential ? ZXE_TRACE_NSEQ : ZXE_TRACE_LSEQ;
        frame.count = static_cast<uint16_t>(std::min(e.nonSequential ? since - 1 : since, kMaxCount));
    }
    if (e.exception >= 0) {
        frame.status = ZXE_TRACE_EXP;
        frame.count = i + 1 < held_ ? ExceptionKind(Frames()[i + 1].pc) : 7;
    }
    if (BreaksSequence(i))
        lastBreak_ = static_cast<int64_t>(i);
}

void TraceMemory::PutBytes(uint8_t* out, uint64_t value, unsigned size) const
{
    for (unsigned i = 0; i < size; ++i) {
        unsigned shift = bigEndian_ ? (size - 1 - i) * 8 : i * 8;
        out[i] = static_cast<uint8_t>(value >> shift);
    }
}

void TraceMemory::Fill(const Entry& e, int32_t number, ZxeTraceFrame& frame) const
{
    frame.frame = number;
    frame.address = static_cast<uint32_t>(e.pc);
    frame.addressHigh = static_cast<uint32_t>(e.pc >> 32);
    frame.addressSize = 6;
    const unsigned dataSize = e.dataSize;
    if (dataSize) {
        frame.dataAddress = static_cast<uint32_t>(e.dataAddress);
        frame.access = static_cast<uint16_t>(dataSize | (e.store ? kAccessStore : 0));
        frame.flags = kFlagData;
    }
    uint64_t time = (e.cycle / kCyclesPer100ns) & kTimeMask;
    frame.timeLow = static_cast<uint32_t>(time);
    frame.timeHigh = static_cast<uint32_t>(time >> 32);
    PutBytes(frame.data, e.word, 4);
    if (mode_ != 0) {
        PutBytes(frame.data + 8, e.dataValue, dataSize);
        return;
    }
    PutBytes(frame.data + 4, e.dataValue, dataSize);
    for (unsigned i = 0; i < 4u + dataSize; ++i)
        frame.data[i] = SwapNibbles(frame.data[i]);
    frame.count = static_cast<uint16_t>(2 * (4 + dataSize));
}

}   // namespace zxe4w32
