// The VR4120 CPU core of the simulator: the seam between the core and the
// board / emulator-library layer above it.
//
// Contract, briefly:
// - The core is single-threaded. Every member except RequestStop() must be
//   called by one thread at a time (the run thread takes its lock around
//   Run(); the API takes the same lock to read registers or memory).
//   RequestStop() may be called from any thread at any time; called from a
//   hook it stops the run after the current instruction.
// - Addresses are 64-bit virtual addresses; 32-bit target addresses are used
//   sign-extended (SignExtend32), as the CPU itself forms them.
// - Memory contents are bytes in target address order; the byte order of
//   multi-byte loads and stores follows Config.BE (SetBigEndian).
// - Run() never stops between a branch and its delay slot: a stop found at a
//   delay slot is reported with the PC back at the branch, which is executed
//   again on resumption (as on the hardware). A branch that sits in a delay
//   slot itself (UNPREDICTABLE on MIPS; such chains can loop with a slot
//   always pending) is the exception: the run may end after it, with the PC
//   back at it and its slot kept, so that resuming takes the same path.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/zxe4w32/core/cp0.h"
#include "platform/zxe4w32/core/cpu_state.h"
#include "platform/zxe4w32/core/decode.h"
#include "platform/zxe4w32/core/decoded_code.h"
#include "platform/zxe4w32/core/tlb.h"

namespace vr4120 {

// Who asks the bus for an access.
enum class BusAccess : uint8_t { kFetch, kLoad, kStore, kDebug };

// The board's physical address space, implemented by the board model.
class PhysicalBus {
public:
    // RAM at physical address 0: the core reads and writes it directly. It
    // must stay at the same place while attached (call Machine::RefreshBus()
    // after moving it).
    struct RamWindow {
        uint8_t* base = nullptr;
        uint64_t size = 0;
    };
    virtual ~PhysicalBus() = default;
    virtual RamWindow Ram() = 0;
    // Every other physical access: 1 to 8 bytes lying within one aligned
    // doubleword, in target address order. Returning false is a bus error.
    // kDebug accesses come from the API (ReadVirtual/WriteVirtual).
    virtual bool Read(uint64_t paddr, uint8_t* bytes, unsigned size, BusAccess access) = 0;
    virtual bool Write(uint64_t paddr, const uint8_t* bytes, unsigned size, BusAccess access) = 0;
};

// One data access of an instruction: the bytes actually touched (for
// LWL/LWR/SWL/SWR/LDL/LDR/SDL/SDR only the part inside the aligned word).
struct DataAccess {
    uint64_t vaddr = 0;
    uint64_t paddr = 0;
    uint64_t value = 0;   // the bytes read or written, as an unsigned integer of `size` bytes
    uint8_t size = 0;     // 1..8
    bool store = false;
};

// What a retired instruction did, for trace recording: 40 bytes, since the
// trace memory keeps a quarter of a million of them as they are.
struct RetireInfo {
    uint64_t pc = 0;
    uint64_t cycle = 0;         // cycle counter after the instruction
    uint64_t dataAddress = 0;   // the virtual address of its load or store
    uint64_t dataValue = 0;     // the bytes read or written, as an unsigned integer of `dataSize` bytes
    uint32_t word = 0;          // the instruction (0 when its fetch failed)
    uint8_t dataSize = 0;       // 0: no load or store
    bool store = false;
    bool nonSequential = false;   // reached by a taken branch or jump, an exception, ERET or a PC change
    int8_t exception = -1;        // ExcCode taken instead of completing the instruction, or -1
};

// Debug hooks, called only for the kinds enabled in SetHooks()'s mask.
class DebugHooks {
public:
    virtual ~DebugHooks() = default;
    // Before the instruction at `pc` is fetched. true stops the run before it.
    virtual bool BeforeInstruction(uint64_t pc, uint8_t asid) { return false; }
    // After each load or store reached memory. true stops the run after the
    // instruction.
    virtual bool OnDataAccess(const DataAccess& access, uint8_t asid) { return false; }
    // After each instruction, and for each exception taken (then the record's
    // `exception` is set and the instruction did not complete). Called from
    // the fast loop too, where the machine's PC and counters lag behind: the
    // record tells what ran.
    virtual void OnRetire(const RetireInfo& info) { }
    // Records of instructions that ran one after the other, as OnRetire
    // would see them one at a time.
    virtual void OnRetireBatch(std::span<const RetireInfo> infos)
    {
        for (const RetireInfo& info : infos)
            OnRetire(info);
    }
    // Where the fast loop gathers the records of its next OnRetireBatch, and
    // how many more records OnRetire can take before it may act on the run
    // (ask for a stop, change the hooks). Slots of the hook's own are written
    // in place, so that the batch it is handed needs no copy; without them
    // the machine gathers in a batch of its own. Room 1: each one at once.
    struct RetireSpace {
        RetireInfo* slots = nullptr;
        uint64_t room = 1;
    };
    virtual RetireSpace NextRetireSpace() { return {}; }
    // A CACHE instruction: its operation field (bits 20:16) and address.
    virtual void OnCacheOp(unsigned op, uint64_t vaddr, uint64_t paddr) { }
};

// Addresses a hook acts on: those whose low 32 bits equal `value` in every
// bit that `ignore` leaves clear; with `outside`, all the others. The
// default pattern holds every address.
struct AddressPattern {
    uint32_t value = 0;
    uint32_t ignore = ~0u;
    bool outside = false;
};

enum HookKind : unsigned {
    kHookInstruction = 1,
    kHookData = 2,
    kHookRetire = 4,
    kHookCache = 8,
};

enum class StopReason : uint8_t {
    kBudget,             // the instruction budget is used up
    kBreakpoint,         // execution breakpoint at PC; not executed
    kInstructionHook,    // BeforeInstruction asked to stop; PC not executed
    kDataHook,           // OnDataAccess asked to stop; the instruction completed
    kBreakInstruction,   // BREAK executed as a stop (see SetBreakInstructionStops)
    kDebugBreak,         // SDBBP (DBREAK) executed as a stop
    kForcedStop,         // RequestStop()
    kFault,              // the core cannot go on: an exception taken by the first
                         // instruction of the vector the exception before went to
};

struct RunResult {
    StopReason reason = StopReason::kBudget;
    uint64_t executed = 0;   // instructions retired by this call
    uint64_t stopPc = 0;     // the breakpoint, hook, BREAK/SDBBP or faulting address
};

enum class RunStart : uint8_t {
    kContinue,   // check breakpoints and instruction hooks from the first instruction
    kResume,     // start a GO: the instruction at PC runs without breakpoint and
                 // instruction-hook checks; its delay slot too when the last stop
                 // was in that slot, else the slot is checked (a stop at a branch's
                 // own breakpoint meets the slot's next)
    kStep,       // a step: the instruction at PC and its delay slot run unchecked
};

enum class MemResult : uint8_t { kOk, kUnmapped, kAddressError, kBusError };

class Machine {
public:
    explicit Machine(PhysicalBus& bus);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Cold reset: PC at 0xBFC00000, Status BEV and ERL, Config, PRId, Wired 0,
    // registers, TLB and counters cleared. Keeps the byte order, breakpoints,
    // hooks and settings.
    void Reset();
    void RefreshBus();
    void SetBigEndian(bool big);   // Config.BE; true after construction
    bool BigEndian() const { return bigEndian_; }
    // true (default): BREAK stops the run like SDBBP does, the PC moving past
    // it. false: BREAK raises the Breakpoint exception for the program.
    void SetBreakInstructionStops(bool stops) { breakStops_ = stops; }

    // Registers, as the debugger reads and writes them.
    uint64_t Gpr(unsigned n) const { return s_.gpr[n & 31]; }
    void SetGpr(unsigned n, uint64_t value);
    uint64_t Hi() const { return s_.hi; }
    uint64_t Lo() const { return s_.lo; }
    void SetHi(uint64_t value) { s_.hi = value; }
    void SetLo(uint64_t value) { s_.lo = value; }
    uint64_t Pc() const { return s_.pc; }
    void SetPc(uint64_t pc);
    uint64_t ReadCp0(unsigned reg);                // as DMFC0
    void WriteCp0(unsigned reg, uint64_t value);   // as DMTC0: writable bits only
    TlbEntry ReadTlb(unsigned index) const { return s_.tlb[index % kTlbEntries]; }
    void WriteTlb(unsigned index, const TlbEntry& entry);
    // FPU slots are kept for the register calls; no FPU instruction runs.
    uint64_t Fpr(unsigned n) const { return s_.fpr[n & 31]; }
    void SetFpr(unsigned n, uint64_t value) { s_.fpr[n & 31] = value; }
    uint32_t Fcr31() const { return s_.fcr31; }
    void SetFcr31(uint32_t value) { s_.fcr31 = value; }
    uint64_t Cycles() const { return s_.cycles; }
    const CpuState& State() const { return s_; }

    // Memory by virtual address for the API: translation through the TLB
    // without side effects, in kernel view, with the current ASID.
    MemResult Translate(uint64_t vaddr, uint64_t* paddr) const;
    MemResult ReadVirtual(uint64_t vaddr, uint8_t* out, size_t length);
    MemResult WriteVirtual(uint64_t vaddr, const uint8_t* in, size_t length);

    // Runs at most `maxInstructions` (a delay slot may add one).
    RunResult Run(uint64_t maxInstructions, RunStart start = RunStart::kContinue);
    // One instruction; a branch or jump together with its delay slot.
    RunResult Step() { return Run(1, RunStart::kStep); }
    // The last run stopped in front of a delay slot (the PC back at its branch).
    bool StoppedInDelaySlot() const { return stoppedInSlot_; }
    void RequestStop() { stopRequest_.store(true, std::memory_order_relaxed); }
    void ClearStopRequest() { stopRequest_.store(false, std::memory_order_relaxed); }

    // Execution breakpoints, matched against the PC before each instruction.
    void AddBreakpoint(uint64_t vaddr);
    void RemoveBreakpoint(uint64_t vaddr);
    void ClearBreakpoints();
    bool HasBreakpoint(uint64_t vaddr) const;
    const std::vector<uint64_t>& Breakpoints() const { return breakpoints_; }   // ascending

    void SetHooks(DebugHooks* hooks, unsigned kinds);
    unsigned HookKinds() const { return hookKinds_; }   // the kinds being called
    // Where BeforeInstruction and OnDataAccess can answer true or change
    // anything: PCs and data addresses that match one of the patterns. The
    // fast loops run on elsewhere without asking them. Until set, everywhere.
    void SetHookAddresses(std::span<const AddressPattern> instructions, std::span<const AddressPattern> data);

private:
    // Interpreter (interpreter.cpp, instructions*.cpp).
    // kHooked and kRecording are decoded loops only: they hand every
    // instruction that a hook may need to see to kChecked.
    enum class LoopKind { kFree, kBreakpoints, kHooked, kRecording, kChecked };
    template <LoopKind kKind>
    static constexpr bool kHooks = kKind == LoopKind::kHooked || kKind == LoopKind::kRecording;
    template <LoopKind kKind> void RunChunk(uint64_t end);
    // The loop that runs what needs no per-instruction attention.
    LoopKind FastLoop() const
    {
        if (hookKinds_ & kHookRetire)
            return LoopKind::kRecording;
        if (hookKinds_ & (kHookInstruction | kHookData))
            return LoopKind::kHooked;
        return breakpoints_.empty() ? LoopKind::kFree : LoopKind::kBreakpoints;
    }
    // The free-running loops over decoded instructions (run_decoded.cpp).
    template <LoopKind kKind> void RunDecoded(uint64_t end);
    template <LoopKind kKind> void RunDecodedOps(uint64_t end);
    template <LoopKind kKind> bool DecodedGoesOn(uint64_t end) const;
    // Recording: where the records for OnRetireBatch are gathered, and how
    // many may be. Passed by value, so that the loop keeps them in registers.
    struct RetireSlots {
        RetireInfo* at = nullptr;
        size_t limit = 0;
    };
    static constexpr size_t kRetireBatch = 256;
    RetireSlots NextRetireSlots();
    RetireSlots PassRetired(RetireInfo* slots, size_t gathered, bool slotPending);
    bool CheckBeforeInstruction();
    void Retired(uint32_t word);
    void StopAfter(StopReason reason);
    void StopBefore(StopReason reason, uint64_t pc);
    // The run may end here: no delay slot is pending, or the pending one is
    // that of a branch which sat in a delay slot itself.
    bool AtStopPoint() const { return !delaySlotNext_ || inDelaySlot_; }
    // The slot of the first instruction runs unchecked too (see RunStart).
    bool SlotRunsUnchecked() const { return delaySlotNext_ && !inDelaySlot_ && skipSlotChecks_; }
    void EndRun(StopReason reason);
    void BackToBranch();
    template <bool kNote> void Execute(uint32_t word);
    void ExecSpecial(uint32_t word);
    void ExecSpecialDoubleword(uint32_t word);
    template <bool kNote> void ExecDoubleword(uint32_t word);
    void ExecRegimm(uint32_t word);
    void ExecSpecial2(uint32_t word);
    void ExecCop0(uint32_t word);
    void ExecCacheOp(uint32_t word);
    void ExecVrMultiply(uint32_t word);
    void ExecMacc(uint32_t word);
    void ExecDmacc(uint32_t word);
    void Branch(bool taken, uint64_t target);
    void BranchLikely(bool taken, uint64_t target);
    void Jump(uint64_t target);
    void SetHiLoFrom64(uint64_t value)
    {   // a 64-bit result split into sign-extended halves
        s_.lo = SignExtend32(static_cast<uint32_t>(value));
        s_.hi = SignExtend32(static_cast<uint32_t>(value >> 32));
    }

    // Memory (memory.cpp; fast paths in memory_access.h).
    bool Fetch(uint64_t pc, uint32_t& word);
    template <typename T> bool TryFastLoad(uint64_t vaddr, T& value, uint64_t& paddr);
    template <typename T> bool TryFastStore(uint64_t vaddr, T value, uint64_t& paddr);
    template <bool kNote, typename T> bool Load(uint64_t vaddr, T& value);
    template <bool kNote, typename T> bool Store(uint64_t vaddr, T value);
    bool FetchSlow(uint64_t pc, uint32_t& word);
    bool LoadSlow(uint64_t vaddr, unsigned size, uint64_t& value);
    bool StoreSlow(uint64_t vaddr, unsigned size, uint64_t value);
    bool LoadPartial(uint64_t vaddr, unsigned width, bool left, uint64_t& reg);
    bool LoadLinked(uint64_t vaddr, unsigned size, uint64_t& value);
    template <bool kNote, typename T> void StoreConditional(uint64_t vaddr, unsigned rt);
    bool StorePartial(uint64_t vaddr, unsigned width, bool left, uint64_t reg);
    bool TranslateData(uint64_t vaddr, bool store, uint64_t& paddr, uint64_t* pageSize = nullptr);
    bool WatchHit(uint64_t paddr, bool store);
    bool BusRead(uint64_t paddr, uint8_t* bytes, unsigned size, BusAccess access);
    bool BusWrite(uint64_t paddr, const uint8_t* bytes, unsigned size, BusAccess access);
    uint64_t FromBytes(const uint8_t* bytes, unsigned size) const;
    void ToBytes(uint64_t value, unsigned size, uint8_t* bytes) const;
    void NoteData(uint64_t vaddr, uint64_t paddr, unsigned size, bool store, uint64_t value);
    uint8_t Asid() const { return static_cast<uint8_t>(s_.cp0[kCp0EntryHi]); }

    // Exceptions (exceptions.cpp).
    void RaiseException(int code, unsigned coprocessor = 0);
    void RaiseAddressError(uint64_t vaddr, bool store);
    void RaiseTlbException(uint64_t vaddr, int code, bool refill, bool wide);
    void EnterException(int code, unsigned coprocessor, uint64_t offset);
    bool InterruptPending() const;
    void TakeInterruptIfPending();
    void Eret();

    // CP0 (cp0.cpp).
    uint64_t Mfc0(unsigned reg) const;
    void Mtc0(unsigned reg, uint64_t value);
    void ModeChanged();
    void ScheduleTimer();
    void TimerFired();
    uint32_t CountNow() const;
    uint32_t RandomNow() const;
    void TlbRead();
    void TlbWrite(unsigned index);
    void TlbProbe();

    void UpdateAttention();
    void InvalidateFetch() { fetchLength_ = 0; }
    // Asked before every instruction while breakpoints are set: the filter
    // answers most addresses without the search.
    static unsigned FilterBit(uint64_t pc) { return static_cast<unsigned>(pc >> 2) & 4095; }
    static bool FilterHas(const uint64_t (&filter)[64], unsigned bit) { return (filter[bit >> 6] >> (bit & 63)) & 1; }
    static void FilterAdd(uint64_t (&filter)[64], unsigned bit) { filter[bit >> 6] |= 1ull << (bit & 63); }
    static void FillFilter(uint64_t (&filter)[64], std::span<const AddressPattern> patterns, unsigned shift);
    bool BreakpointAt(uint64_t pc) const { return FilterHas(breakFilter_, FilterBit(pc)) && HasBreakpoint(pc); }
    // The hooked loops: a PC that may meet a breakpoint or the instruction
    // hook, a data address (its low 12 bits) that may meet the data hook.
    bool PcNeedsCheck(uint64_t pc) const { return pcChecks_ && FilterHas(pcCheckFilter_, FilterBit(pc)); }
    bool DataNeedsCheck(uint64_t vaddr) const { return dataChecks_ && FilterHas(dataCheckFilter_, vaddr & 4095); }
    void UpdateCheckFilters();

    PhysicalBus& bus_;
    CpuState s_;
    uint8_t* ram_ = nullptr;
    uint64_t ramSize_ = 0;
    bool bigEndian_ = true;
    bool swap_ = false;   // target byte order differs from the host's
    bool breakStops_ = true;

    // Address-space view derived from Status (ModeChanged()).
    bool kernel_ = true;
    bool allow64_ = true;   // 64-bit instructions allowed in the current mode
    bool watchEnabled_ = false;
    uint64_t dataFastLimit_ = 0;   // span of kseg0/kseg1 served straight from RAM
    // The page the PC is in, when it is RAM: fetches skip translation.
    uint64_t fetchBase_ = 0;
    uint64_t fetchLength_ = 0;
    const uint8_t* fetchHost_ = nullptr;
    uint64_t fetchPhys_ = 0;   // physical address of fetchHost_
    DecodedCode decoded_;

    // Per-instruction bookkeeping.
    uint64_t currentPc_ = 0;
    uint64_t lastPc_ = ~0ull;      // the instruction executed before, for non-sequential flow
    uint64_t lastPaddr_ = 0;       // physical address of the last slow-path access (LL/LLD)
    bool inDelaySlot_ = false;     // the instruction executing is a delay slot
    bool delaySlotNext_ = false;   // the next instruction is a delay slot
    int8_t exceptionTaken_ = -1;
    // Where the last exception went and at which cycle, to tell an exception
    // that repeats at its own vector with nothing retired in between.
    uint64_t exceptionVector_ = ~0ull;
    uint64_t exceptionCycle_ = ~0ull;
    bool hasData_ = false;
    DataAccess data_;
    bool stopAfter_ = false;
    RunResult result_;

    // Run-time checks: the fast loops run while `attention_` is false.
    bool attention_ = false;
    bool interruptCheck_ = false;
    bool skipChecks_ = false;
    bool skipSlotChecks_ = false;   // the resumed branch's delay slot runs unchecked too
    bool stoppedInSlot_ = false;
    uint64_t timerCycle_ = ~0ull;
    std::atomic<bool> stopRequest_{false};

    // Breakpoints: a sorted list and a filter bit per (pc >> 2) & 4095.
    std::vector<uint64_t> breakpoints_;
    uint64_t breakFilter_[64] = {};
    // The hooks' addresses (SetHookAddresses) as filters of the same kind;
    // then what the hooked loops check: breakpoints and the enabled hooks'.
    uint64_t hookPcFilter_[64];
    uint64_t hookDataFilter_[64];
    uint64_t pcCheckFilter_[64] = {};
    uint64_t dataCheckFilter_[64] = {};
    bool pcChecks_ = false, dataChecks_ = false;   // the filters have bits set

    DebugHooks* hooks_ = nullptr;
    unsigned hookKinds_ = 0;
    std::vector<RetireInfo> retired_ = std::vector<RetireInfo>(kRetireBatch);
};

}   // namespace vr4120
