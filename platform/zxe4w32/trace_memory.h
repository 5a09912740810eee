// The emulator's real-time trace memory: one frame per executed instruction
// while recording, read back as 80-byte ZxeTraceFrame records.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/zxe4w32/core/machine.h"
#include "platform/zxe4w32/zeroed_block.h"
#include "platform/zxe4w32/zxe4w32.h"

namespace zxe4w32 {

class TraceMemory {
public:
    explicit TraceMemory(const bool& bigEndian);
    ~TraceMemory();
    TraceMemory(const TraceMemory&) = delete;
    TraceMemory& operator=(const TraceMemory&) = delete;

    // Recording: Start clears the memory. Recording ends by itself when the
    // memory is full (Full() then stays true until the next Start).
    void Start();
    void Stop() { recording_ = false; }
    void Clear();
    bool Recording() const { return recording_; }
    bool Full() const { return held_ >= ZXE_TRACE_FRAMES; }
    // Frames that can still be recorded.
    size_t Room() const { return ZXE_TRACE_FRAMES - held_; }
    // One frame per record, in order; true when they filled the memory (the
    // records after the one that did are not kept). Records written in the
    // slots NextSlots gave are kept where they are.
    bool Record(std::span<const vr4120::RetireInfo> infos);
    // Where the next records go while recording, else none.
    vr4120::RetireInfo* NextSlots() { return recording_ ? Frames() + held_ : nullptr; }

    // Reading: Open fixes the frames held at that moment; the newest is 0.
    int Open(const ZxeTraceRequest& request);
    int Read(ZxeTraceFrame& frame);

private:
    using Entry = vr4120::RetireInfo;
    bool BreaksSequence(size_t i) const;
    int64_t LastBreakBefore(size_t i) const;
    void FillStatus(size_t i, ZxeTraceFrame& frame);
    void Fill(const Entry& e, int32_t number, ZxeTraceFrame& frame) const;
    void PutBytes(uint8_t* out, uint64_t value, unsigned size) const;

    const bool& bigEndian_;
    // The frames: pages that cost nothing until recording reaches them,
    // kept for the next connection when this one closes.
    std::unique_ptr<ZeroedBlock> store_;
    Entry* Frames() const { return reinterpret_cast<Entry*>(store_->data()); }
    size_t held_ = 0;
    bool recording_ = false;
    uint64_t generation_ = 0;   // counts Starts, so that a reader sees a restart
    // Reader.
    bool open_ = false;
    uint64_t openGeneration_ = 0;
    int64_t openCount_ = 0;
    int64_t cursor_ = 0;   // frame number of the next Read
    // The last frame that broke the sequence before the next one read.
    int64_t lastBreak_ = -1;
    uint16_t mode_ = 1;
};

}   // namespace zxe4w32
