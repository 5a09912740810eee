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
    // records after the one that did are not kept).
    bool Record(std::span<const vr4120::RetireInfo> infos);

    // Reading: Open fixes the frames held at that moment; the newest is 0.
    int Open(const ZxeTraceRequest& request);
    int Read(ZxeTraceFrame& frame);

private:
    struct Entry {
        uint64_t pc;
        uint64_t cycle;
        uint64_t dataAddress;
        uint64_t dataValue;
        uint32_t word;
        uint16_t status;
        uint16_t count;
        uint8_t dataSize;
        bool store;
    };
    void Fill(const Entry& e, int32_t number, ZxeTraceFrame& frame) const;
    void PutBytes(uint8_t* out, uint64_t value, unsigned size) const;

    const bool& bigEndian_;
    // The frames: pages that cost nothing until recording reaches them,
    // kept for the next connection when this one closes.
    std::unique_ptr<ZeroedBlock> store_;
    Entry* Frames() const { return reinterpret_cast<Entry*>(store_->data()); }
    size_t held_ = 0;
    bool recording_ = false;
    bool nextIsTarget_ = true;        // the next frame carries a full target PC (TPC)
    uint16_t sequential_ = 0;         // instructions since the last non-sequential one
    int64_t pendingException_ = -1;   // EXP frame waiting for its handler's vector
    uint64_t generation_ = 0;         // counts Starts, so that a reader sees a restart
    // Reader.
    bool open_ = false;
    uint64_t openGeneration_ = 0;
    int64_t openCount_ = 0;
    int64_t cursor_ = 0;   // frame number of the next Read
    uint16_t mode_ = 1;
};

}   // namespace zxe4w32
