// The free-running loops: while nothing needs per-instruction attention
// (no hook, no single step, no pending interrupt check), instructions run
// from their decoded slots (decoded_code.h) with the CPU's PC, delay-slot
// state and cycle count held in locals. Only the common integer operations
// are done here, each exactly as the interpreter does it; any other word,
// and any case that would take an exception or leave the fast data path,
// hands that one instruction to the interpreter's loop and comes back.
// The checked loop (RunChunk<kChecked>) never comes here: steps and pending
// interrupts see every instruction in the interpreter. With instruction or
// data hooks set, the hooked loop hands each instruction whose PC or data
// address a hook or breakpoint may meet to the checked loop; recording also
// reports each instruction it runs itself to the retire hook.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/zxe4w32/core/decode.h"
#include "platform/zxe4w32/core/machine.h"
#include "platform/zxe4w32/core/memory_access.h"

namespace vr4120 {

namespace {
// Recording writes a record per instruction into the trace memory, far
// more than the caches hold: each record's line is asked for this many
// records ahead, so that the write does not wait for it.
constexpr size_t kRetirePrefetch = 64;
}   // namespace

template <Machine::LoopKind kKind> bool Machine::DecodedGoesOn(uint64_t end) const
{
    // A hook's stop request ends the run after the instruction it saw.
    if constexpr (kHooks<kKind>) {
        if (AtStopPoint() && stopRequest_.load(std::memory_order_relaxed))
            return false;
    }
    return s_.cycles < end && !attention_ && FastLoop() == kKind;
}

template <Machine::LoopKind kKind> void Machine::RunDecoded(uint64_t end)
{
    while (DecodedGoesOn<kKind>(end)) {
        RunDecodedOps<kKind>(end);
        // The decoded loop stopped in front of an instruction it does not do
        // (or that a hook may need to see): the interpreter runs that one.
        if (DecodedGoesOn<kKind>(end))
            RunChunk<kHooks<kKind> ? LoopKind::kChecked : kKind>(s_.cycles + 1);
    }
}

// Each operation ends in its own dispatch jump, which the branch predictor
// learns apart; the optimiser is kept from merging them into one. Only gcc
// has these switches per function.
#if defined(__GNUC__) && !defined(__clang__)
#define SEPARATE_DISPATCH_JUMPS [[gnu::optimize("no-crossjumping", "no-gcse")]]
#else
#define SEPARATE_DISPATCH_JUMPS
#endif

template <Machine::LoopKind kKind> SEPARATE_DISPATCH_JUMPS void Machine::RunDecodedOps(uint64_t end)
{
    if (fetchLength_ == 0)
        return;   // no fetch page yet: the interpreter sets one up
    uint64_t* const r = s_.gpr;
    // The fetch page in words; an unaligned PC, rotated, lies beyond it.
    const uint64_t winBase = fetchBase_, winWords = (fetchLength_ + 3) >> 2;
    DecodedOp* const ops = decoded_.At(fetchPhys_);
    // The CPU state of the interpreter's loop, as locals.
    uint64_t pc = s_.pc, nextPc = s_.nextPc, cycles = s_.cycles;
    uint64_t currentPc = currentPc_;
    bool delayNext = delaySlotNext_, inDelay = inDelaySlot_;
    uint64_t word = 0;   // index of the instruction in the fetch page
    const DecodedOp* op = nullptr;
    bool atBreakpoint = false;
    // Recording: the records gathered (the next one filled as the
    // instruction runs) and the PC of the instruction before.
    RetireSlots slots = kKind == LoopKind::kRecording ? NextRetireSlots() : RetireSlots{};
    size_t gathered = 0;
    uint64_t lastPc = lastPc_;
    auto wordAt = [&](uint64_t index) {
        uint32_t w;
        std::memcpy(&w, fetchHost_ + 4 * index, 4);
        return swap_ ? ByteSwap(w) : w;
    };

    static const void* const kLabels[] = {
#define VR4120_KIND_LABEL(name) &&do_##name,
        VR4120_DECODED_KINDS(VR4120_KIND_LABEL)
#undef VR4120_KIND_LABEL
    };

// Before each instruction: the budget, the breakpoints (and what the hooks
// may need to see: the checked loop takes it), the fetch page; then the
// interpreter's own bookkeeping, and on to the operation.
#define VR4120_NEXT()                                                                                                  \
    do {                                                                                                               \
        if (cycles >= end)                                                                                             \
            goto finished;                                                                                             \
        if constexpr (kKind == LoopKind::kBreakpoints) {                                                               \
            if (BreakpointAt(pc)) [[unlikely]]                                                                         \
                goto breakpoint;                                                                                       \
        } else if constexpr (kHooks<kKind>) {                                                                          \
            if (PcNeedsCheck(pc)) [[unlikely]]                                                                         \
                goto finished;                                                                                         \
        }                                                                                                              \
        word = std::rotr(pc - winBase, 2);                                                                             \
        if (word >= winWords) [[unlikely]]                                                                             \
            goto finished;                                                                                             \
        op = &ops[word];                                                                                               \
        if constexpr (kKind == LoopKind::kRecording) {                                                                 \
            __builtin_prefetch(slots.at + gathered + kRetirePrefetch, 1);                                              \
            slots.at[gathered].word = wordAt(word);                                                                    \
            slots.at[gathered].exception = -1;                                                                         \
            slots.at[gathered].dataSize = 0;                                                                           \
        }                                                                                                              \
        currentPc = pc;                                                                                                \
        inDelay = delayNext;                                                                                           \
        delayNext = false;                                                                                             \
        pc = nextPc;                                                                                                   \
        nextPc = pc + 4;                                                                                               \
        goto* kLabels[static_cast<unsigned>(op->kind)];                                                                \
    } while (0)
// The instruction completed.
#define VR4120_DONE()                                                                                                  \
    do {                                                                                                               \
        ++cycles;                                                                                                      \
        if constexpr (kKind == LoopKind::kRecording) {                                                                 \
            RetireInfo& done = slots.at[gathered];                                                                     \
            done.pc = currentPc;                                                                                       \
            done.nonSequential = currentPc != lastPc + 4;                                                              \
            done.cycle = cycles;                                                                                       \
            lastPc = currentPc;                                                                                        \
            if (++gathered == slots.limit) [[unlikely]] {                                                              \
                slots = PassRetired(slots.at, gathered, delayNext && !inDelay);                                        \
                gathered = 0;                                                                                          \
                if (slots.limit == 0)                                                                                  \
                    goto finished;                                                                                     \
            }                                                                                                          \
        }                                                                                                              \
        VR4120_NEXT();                                                                                                 \
    } while (0)
#define VR4120_BRANCH(taken)                                                                                           \
    do {                                                                                                               \
        delayNext = true;                                                                                              \
        if (taken)                                                                                                     \
            nextPc = pc + op->imm;                                                                                     \
        VR4120_DONE();                                                                                                 \
    } while (0)
#define VR4120_BRANCH_LIKELY(taken)                                                                                    \
    do {                                                                                                               \
        if (taken) {                                                                                                   \
            delayNext = true;                                                                                          \
            nextPc = pc + op->imm;                                                                                     \
        } else {                                                                                                       \
            pc = nextPc;                                                                                               \
            nextPc += 4;                                                                                               \
        }                                                                                                              \
        VR4120_DONE();                                                                                                 \
    } while (0)
// A data access: the checked loop takes one the data hook may need to see;
// recording keeps what it touched for the retire hook.
#define VR4120_ACCESS(T, fast, isStore)                                                                                \
    do {                                                                                                               \
        if constexpr (kHooks<kKind>) {                                                                                 \
            if (DataNeedsCheck(vaddr)) [[unlikely]]                                                                    \
                goto interpret;                                                                                        \
        }                                                                                                              \
        if (!(fast))                                                                                                   \
            goto interpret;                                                                                            \
        if constexpr (kKind == LoopKind::kRecording) {                                                                 \
            RetireInfo& access = slots.at[gathered];                                                                   \
            access.dataAddress = vaddr;                                                                                \
            access.dataValue = v;                                                                                      \
            access.dataSize = sizeof(T);                                                                               \
            access.store = isStore;                                                                                    \
        }                                                                                                              \
    } while (0)
#define VR4120_LOAD(T, convert)                                                                                        \
    do {                                                                                                               \
        T v;                                                                                                           \
        uint64_t paddr;                                                                                                \
        const uint64_t vaddr = r[op->rs] + op->imm;                                                                    \
        VR4120_ACCESS(T, TryFastLoad(vaddr, v, paddr), false);                                                         \
        r[op->rt] = convert;                                                                                           \
        VR4120_DONE();                                                                                                 \
    } while (0)
#define VR4120_STORE(T)                                                                                                \
    do {                                                                                                               \
        const T v = static_cast<T>(r[op->rt]);                                                                         \
        uint64_t paddr;                                                                                                \
        const uint64_t vaddr = r[op->rs] + op->imm;                                                                    \
        VR4120_ACCESS(T, TryFastStore(vaddr, v, paddr), true);                                                         \
        VR4120_DONE();                                                                                                 \
    } while (0)
#define VR4120_WIDE()                                                                                                  \
    do {                                                                                                               \
        if (!allow64_)                                                                                                 \
            goto interpret;                                                                                            \
    } while (0)

    VR4120_NEXT();

do_Undecoded:
    ops[word] = DecodeOp(wordAt(word));
    decoded_.NoteDecoded(fetchPhys_ + 4 * word);
    goto* kLabels[static_cast<unsigned>(op->kind)];
do_Interpret:
    goto interpret;
do_Nop:
    VR4120_DONE();

    // ---- SPECIAL
do_Sll:
    r[op->rd] = SignExtend32(Low32u(r[op->rt]) << op->imm);
    VR4120_DONE();
do_Srl:
    r[op->rd] = SignExtend32(Low32u(r[op->rt]) >> op->imm);
    VR4120_DONE();
do_Sra:
    r[op->rd] = SignExtend32(static_cast<uint32_t>(Low32s(r[op->rt]) >> op->imm));
    VR4120_DONE();
do_Sllv:
    r[op->rd] = SignExtend32(Low32u(r[op->rt]) << (r[op->rs] & 31));
    VR4120_DONE();
do_Srlv:
    r[op->rd] = SignExtend32(Low32u(r[op->rt]) >> (r[op->rs] & 31));
    VR4120_DONE();
do_Srav:
    r[op->rd] = SignExtend32(static_cast<uint32_t>(Low32s(r[op->rt]) >> (r[op->rs] & 31)));
    VR4120_DONE();
do_Jr:
    delayNext = true;
    nextPc = r[op->rs];
    VR4120_DONE();
do_Jalr : {
    uint64_t target = r[op->rs];
    r[op->rd] = currentPc + 8;
    delayNext = true;
    nextPc = target;
    VR4120_DONE();
}
do_Movz:
    if (r[op->rt] == 0)
        r[op->rd] = r[op->rs];
    VR4120_DONE();
do_Movn:
    if (r[op->rt] != 0)
        r[op->rd] = r[op->rs];
    VR4120_DONE();
do_Mfhi:
    r[op->rd] = s_.hi;
    VR4120_DONE();
do_Mthi:
    s_.hi = r[op->rs];
    VR4120_DONE();
do_Mflo:
    r[op->rd] = s_.lo;
    VR4120_DONE();
do_Mtlo:
    s_.lo = r[op->rs];
    VR4120_DONE();
do_Mult:
    SetHiLoFrom64(Product32(r[op->rs], r[op->rt], false));
    VR4120_DONE();
do_Multu:
    SetHiLoFrom64(Product32(r[op->rs], r[op->rt], true));
    VR4120_DONE();
do_Add : {
    int32_t sum;
    if (__builtin_add_overflow(Low32s(r[op->rs]), Low32s(r[op->rt]), &sum))
        goto interpret;
    r[op->rd] = SignExtend32(static_cast<uint32_t>(sum));
    VR4120_DONE();
}
do_Addu:
    r[op->rd] = SignExtend32(Low32u(r[op->rs]) + Low32u(r[op->rt]));
    VR4120_DONE();
do_Sub : {
    int32_t diff;
    if (__builtin_sub_overflow(Low32s(r[op->rs]), Low32s(r[op->rt]), &diff))
        goto interpret;
    r[op->rd] = SignExtend32(static_cast<uint32_t>(diff));
    VR4120_DONE();
}
do_Subu:
    r[op->rd] = SignExtend32(Low32u(r[op->rs]) - Low32u(r[op->rt]));
    VR4120_DONE();
do_And:
    r[op->rd] = r[op->rs] & r[op->rt];
    VR4120_DONE();
do_Or:
    r[op->rd] = r[op->rs] | r[op->rt];
    VR4120_DONE();
do_Xor:
    r[op->rd] = r[op->rs] ^ r[op->rt];
    VR4120_DONE();
do_Nor:
    r[op->rd] = ~(r[op->rs] | r[op->rt]);
    VR4120_DONE();
do_Slt:
    r[op->rd] = static_cast<int64_t>(r[op->rs]) < static_cast<int64_t>(r[op->rt]);
    VR4120_DONE();
do_Sltu:
    r[op->rd] = r[op->rs] < r[op->rt];
    VR4120_DONE();
do_Dsllv:
    VR4120_WIDE();
    r[op->rd] = r[op->rt] << (r[op->rs] & 63);
    VR4120_DONE();
do_Dsrlv:
    VR4120_WIDE();
    r[op->rd] = r[op->rt] >> (r[op->rs] & 63);
    VR4120_DONE();
do_Dsrav:
    VR4120_WIDE();
    r[op->rd] = static_cast<uint64_t>(static_cast<int64_t>(r[op->rt]) >> (r[op->rs] & 63));
    VR4120_DONE();
do_Daddu:
    VR4120_WIDE();
    r[op->rd] = r[op->rs] + r[op->rt];
    VR4120_DONE();
do_Dsubu:
    VR4120_WIDE();
    r[op->rd] = r[op->rs] - r[op->rt];
    VR4120_DONE();
do_Dsll:
do_Dsll32:
    VR4120_WIDE();
    r[op->rd] = r[op->rt] << op->imm;
    VR4120_DONE();
do_Dsrl:
do_Dsrl32:
    VR4120_WIDE();
    r[op->rd] = r[op->rt] >> op->imm;
    VR4120_DONE();
do_Dsra:
do_Dsra32:
    VR4120_WIDE();
    r[op->rd] = static_cast<uint64_t>(static_cast<int64_t>(r[op->rt]) >> op->imm);
    VR4120_DONE();

    // ---- REGIMM
do_Bltz:
    VR4120_BRANCH(static_cast<int64_t>(r[op->rs]) < 0);
do_Bgez:
    VR4120_BRANCH(static_cast<int64_t>(r[op->rs]) >= 0);
do_Bltzl:
    VR4120_BRANCH_LIKELY(static_cast<int64_t>(r[op->rs]) < 0);
do_Bgezl:
    VR4120_BRANCH_LIKELY(static_cast<int64_t>(r[op->rs]) >= 0);
do_Bltzal : {
    const int64_t v = static_cast<int64_t>(r[op->rs]);
    r[31] = currentPc + 8;
    VR4120_BRANCH(v < 0);
}
do_Bgezal : {
    const int64_t v = static_cast<int64_t>(r[op->rs]);
    r[31] = currentPc + 8;
    VR4120_BRANCH(v >= 0);
}

    // ---- The main opcode map
do_Jal:
    r[31] = currentPc + 8;   // and on as J
do_J:
    delayNext = true;
    nextPc = (pc & ~0x0FFFFFFFull) | static_cast<uint32_t>(op->imm);
    VR4120_DONE();
do_Beq:
    VR4120_BRANCH(r[op->rs] == r[op->rt]);
do_Bne:
    VR4120_BRANCH(r[op->rs] != r[op->rt]);
do_Blez:
    VR4120_BRANCH(static_cast<int64_t>(r[op->rs]) <= 0);
do_Bgtz:
    VR4120_BRANCH(static_cast<int64_t>(r[op->rs]) > 0);
do_Beql:
    VR4120_BRANCH_LIKELY(r[op->rs] == r[op->rt]);
do_Bnel:
    VR4120_BRANCH_LIKELY(r[op->rs] != r[op->rt]);
do_Blezl:
    VR4120_BRANCH_LIKELY(static_cast<int64_t>(r[op->rs]) <= 0);
do_Bgtzl:
    VR4120_BRANCH_LIKELY(static_cast<int64_t>(r[op->rs]) > 0);
do_Addi : {
    int32_t sum;
    if (__builtin_add_overflow(Low32s(r[op->rs]), op->imm, &sum))
        goto interpret;
    r[op->rt] = SignExtend32(static_cast<uint32_t>(sum));
    VR4120_DONE();
}
do_Addiu:
    r[op->rt] = SignExtend32(Low32u(r[op->rs]) + static_cast<uint32_t>(op->imm));
    VR4120_DONE();
do_Slti:
    r[op->rt] = static_cast<int64_t>(r[op->rs]) < static_cast<int64_t>(op->imm);
    VR4120_DONE();
do_Sltiu:
    r[op->rt] = r[op->rs] < static_cast<uint64_t>(static_cast<int64_t>(op->imm));
    VR4120_DONE();
do_Andi:
    r[op->rt] = r[op->rs] & static_cast<uint64_t>(op->imm);
    VR4120_DONE();
do_Ori:
    r[op->rt] = r[op->rs] | static_cast<uint64_t>(op->imm);
    VR4120_DONE();
do_Xori:
    r[op->rt] = r[op->rs] ^ static_cast<uint64_t>(op->imm);
    VR4120_DONE();
do_Lui:
    r[op->rt] = static_cast<uint64_t>(static_cast<int64_t>(op->imm));
    VR4120_DONE();
do_Daddiu:
    VR4120_WIDE();
    r[op->rt] = r[op->rs] + static_cast<uint64_t>(static_cast<int64_t>(op->imm));
    VR4120_DONE();
do_Lb:
    VR4120_LOAD(uint8_t, static_cast<uint64_t>(static_cast<int8_t>(v)));
do_Lh:
    VR4120_LOAD(uint16_t, static_cast<uint64_t>(static_cast<int16_t>(v)));
do_Lw:
    VR4120_LOAD(uint32_t, SignExtend32(v));
do_Lbu:
    VR4120_LOAD(uint8_t, v);
do_Lhu:
    VR4120_LOAD(uint16_t, v);
do_Lwu:
    VR4120_WIDE();
    VR4120_LOAD(uint32_t, v);
do_Ld:
    VR4120_WIDE();
    VR4120_LOAD(uint64_t, v);
do_Sb:
    VR4120_STORE(uint8_t);
do_Sh:
    VR4120_STORE(uint16_t);
do_Sw:
    VR4120_STORE(uint32_t);
do_Sd:
    VR4120_WIDE();
    VR4120_STORE(uint64_t);

#undef VR4120_WIDE
#undef VR4120_STORE
#undef VR4120_LOAD
#undef VR4120_ACCESS
#undef VR4120_BRANCH_LIKELY
#undef VR4120_BRANCH
#undef VR4120_DONE

#undef VR4120_NEXT

interpret:
    // Back to the state in front of this instruction, which the interpreter
    // runs next.
    // (The interpreter sets currentPc_ itself, and lastPc_ unless recording.)
    s_.pc = currentPc;
    s_.nextPc = pc;
    delaySlotNext_ = inDelay;
    s_.cycles = cycles;
    if constexpr (kKind == LoopKind::kRecording) {
        if (gathered)
            PassRetired(slots.at, gathered, true);
        lastPc_ = lastPc;
    }
    return;
breakpoint:
    __attribute__((unused));   // kBreakpoints only
    atBreakpoint = true;
finished:
    if constexpr (kKind == LoopKind::kRecording) {
        if (gathered)
            PassRetired(slots.at, gathered, true);
    }
    s_.pc = pc;
    s_.nextPc = nextPc;
    delaySlotNext_ = delayNext;
    s_.cycles = cycles;
    currentPc_ = currentPc;
    inDelaySlot_ = inDelay;
    if (atBreakpoint)
        StopBefore(StopReason::kBreakpoint, pc);
    // After StopBefore, as the interpreter's loop leaves it.
    lastPc_ = kKind == LoopKind::kRecording ? lastPc : currentPc;
}

Machine::RetireSlots Machine::NextRetireSlots()
{
    const DebugHooks::RetireSpace space = hooks_->NextRetireSpace();
    return {space.slots ? space.slots : retired_.data(),
            static_cast<size_t>(std::clamp<uint64_t>(space.room, 1, kRetireBatch))};
}

// Recording: hands the records gathered to the hook. No slots (limit 0) end
// the decoded loop: recording ended (the trace memory is full), or the hook
// asked for a stop and no delay slot is pending.
Machine::RetireSlots Machine::PassRetired(RetireInfo* slots, size_t gathered, bool slotPending)
{
    hooks_->OnRetireBatch({slots, gathered});
    if (!(hookKinds_ & kHookRetire) || (!slotPending && stopRequest_.load(std::memory_order_relaxed)))
        return {};
    return NextRetireSlots();
}

template void Machine::RunDecoded<Machine::LoopKind::kFree>(uint64_t end);
template void Machine::RunDecoded<Machine::LoopKind::kBreakpoints>(uint64_t end);
template void Machine::RunDecoded<Machine::LoopKind::kHooked>(uint64_t end);
template void Machine::RunDecoded<Machine::LoopKind::kRecording>(uint64_t end);

}   // namespace vr4120
