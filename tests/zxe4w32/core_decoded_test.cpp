// Free runs over decoded instructions: every way a decoded word must be
// read afresh (a write into it by the program or the debugger, a TLB
// change under the fetch page, a mode or byte-order change), breakpoints
// in decoded code, and the same results as the checked loop, which runs
// the interpreter on each instruction, for every budget.
#include <vector>

#include "zxe4w32/core_support.h"

namespace core_test {
namespace {

using vr4120::kCp0Cause;
using vr4120::kCp0EntryHi;
using vr4120::kCp0EntryLo0;
using vr4120::kCp0EntryLo1;
using vr4120::kCp0Epc;
using vr4120::kCp0Index;
using vr4120::kCp0PageMask;
using vr4120::kCp0Status;
using vr4120::RunStart;
using vr4120::TlbEntry;

namespace enc {
constexpr uint32_t Sb(unsigned rt, int16_t off, unsigned base)
{
    return op::I(0x28, base, rt, static_cast<uint16_t>(off));
}
constexpr uint32_t Sh(unsigned rt, int16_t off, unsigned base)
{
    return op::I(0x29, base, rt, static_cast<uint16_t>(off));
}
constexpr uint32_t Lb(unsigned rt, int16_t off, unsigned base)
{
    return op::I(0x20, base, rt, static_cast<uint16_t>(off));
}
constexpr uint32_t Lhu(unsigned rt, int16_t off, unsigned base)
{
    return op::I(0x25, base, rt, static_cast<uint16_t>(off));
}
constexpr uint32_t Ld(unsigned rt, int16_t off, unsigned base)
{
    return op::I(0x37, base, rt, static_cast<uint16_t>(off));
}
constexpr uint32_t Sd(unsigned rt, int16_t off, unsigned base)
{
    return op::I(0x3F, base, rt, static_cast<uint16_t>(off));
}
constexpr uint32_t Addi(unsigned rt, unsigned rs, int16_t imm)
{
    return op::I(0x08, rs, rt, static_cast<uint16_t>(imm));
}
constexpr uint32_t Slti(unsigned rt, unsigned rs, int16_t imm)
{
    return op::I(0x0A, rs, rt, static_cast<uint16_t>(imm));
}
constexpr uint32_t Sltiu(unsigned rt, unsigned rs, int16_t imm)
{
    return op::I(0x0B, rs, rt, static_cast<uint16_t>(imm));
}
constexpr uint32_t Xori(unsigned rt, unsigned rs, uint16_t imm) { return op::I(0x0E, rs, rt, imm); }
constexpr uint32_t Daddiu(unsigned rt, unsigned rs, int16_t imm)
{
    return op::I(0x19, rs, rt, static_cast<uint16_t>(imm));
}
constexpr uint32_t Bnel(unsigned rs, unsigned rt, int16_t off)
{
    return op::I(0x15, rs, rt, static_cast<uint16_t>(off));
}
constexpr uint32_t Bgtz(unsigned rs, int16_t off) { return op::I(0x07, rs, 0, static_cast<uint16_t>(off)); }
constexpr uint32_t Bltzal(unsigned rs, int16_t off) { return op::I(0x01, rs, 0x10, static_cast<uint16_t>(off)); }
constexpr uint32_t Sll(unsigned rd, unsigned rt, unsigned sa) { return op::R(0x00, 0, rt, rd, sa); }
constexpr uint32_t Sra(unsigned rd, unsigned rt, unsigned sa) { return op::R(0x03, 0, rt, rd, sa); }
constexpr uint32_t Srlv(unsigned rd, unsigned rt, unsigned rs) { return op::R(0x06, rs, rt, rd); }
constexpr uint32_t Movn(unsigned rd, unsigned rs, unsigned rt) { return op::R(0x0B, rs, rt, rd); }
constexpr uint32_t Mflo(unsigned rd) { return op::R(0x12, 0, 0, rd); }
constexpr uint32_t Mfhi(unsigned rd) { return op::R(0x10, 0, 0, rd); }
constexpr uint32_t Mult(unsigned rs, unsigned rt) { return op::R(0x18, rs, rt, 0); }
constexpr uint32_t Divu(unsigned rs, unsigned rt) { return op::R(0x1B, rs, rt, 0); }
constexpr uint32_t Add(unsigned rd, unsigned rs, unsigned rt) { return op::R(0x20, rs, rt, rd); }
constexpr uint32_t Subu(unsigned rd, unsigned rs, unsigned rt) { return op::R(0x23, rs, rt, rd); }
constexpr uint32_t Nor(unsigned rd, unsigned rs, unsigned rt) { return op::R(0x27, rs, rt, rd); }
constexpr uint32_t Slt(unsigned rd, unsigned rs, unsigned rt) { return op::R(0x2A, rs, rt, rd); }
constexpr uint32_t Daddu(unsigned rd, unsigned rs, unsigned rt) { return op::R(0x2D, rs, rt, rd); }
constexpr uint32_t Dsll32(unsigned rd, unsigned rt, unsigned sa) { return op::R(0x3C, 0, rt, rd, sa); }
constexpr uint32_t Dsra(unsigned rd, unsigned rt, unsigned sa) { return op::R(0x3B, 0, rt, rd, sa); }
constexpr uint32_t Eret() { return op::kEret; }
}   // namespace enc

constexpr uint32_t kOld = op::Addiu(10, 10, 1);
constexpr uint32_t kNew = op::Addiu(10, 10, 100);

// ---- Writes into decoded code

enum class CodeWrite {
    kDebugger,       // the API writes the word (A, F, M, a load)
    kProgramStore,   // SW through kseg0: the fast store
    kMappedStore,    // SW through a TLB-mapped alias: the slow store
    kProgramByte,    // SB of the word's last byte
    kSameRun,        // the program rewrites code it ran before, in one run
};

struct CodeWriteCase {
    const char* name;
    CodeWrite how;
};

class DecodedWriteTest : public CoreFixture, public ::testing::WithParamInterface<CodeWriteCase> {
protected:
    static constexpr uint64_t kStub = 0xFFFFFFFF80002000ull;
    // Runs a stub that stores r8 at r9 with `store`.
    void RunStub(uint32_t store, uint64_t target, uint64_t value)
    {
        Program(kStub, {store, op::kBreak});
        m.SetGpr(8, value);
        m.SetGpr(9, target);
        m.SetPc(kStub);
        ASSERT_EQ(m.Run(100).reason, StopReason::kBreakInstruction);
    }
};

TEST_P(DecodedWriteTest, RewrittenCodeRunsAsWritten)
{
    const CodeWrite how = GetParam().how;
    if (how == CodeWrite::kSameRun) {
        // Two rounds: the first runs the old word, then writes the new one over it.
        Program(kCode, {op::Addiu(11, 11, 1), kOld, op::Sw(8, 4, 9), op::Bne(11, 12, -4), op::kNop, op::kBreak});
        m.SetGpr(8, kNew);
        m.SetGpr(9, kCode);
        m.SetGpr(12, 2);
        ASSERT_EQ(m.Run(100).reason, StopReason::kBreakInstruction);
        EXPECT_EQ(m.Gpr(10), 101u);
        return;
    }
    // The first instruction of a run after a Status write is a checked one:
    // the word under test comes second.
    constexpr uint64_t kWord = kCode + 4;
    ASSERT_EQ(RunProgram({op::kNop, kOld}).reason, StopReason::kBreakInstruction);
    ASSERT_EQ(m.Gpr(10), 1u);
    switch (how) {
    case CodeWrite::kDebugger:
        Poke32(kWord, kNew);
        break;
    case CodeWrite::kProgramStore:
        RunStub(op::Sw(8, 0, 9), kWord, kNew);
        break;
    case CodeWrite::kMappedStore:
        MapIdentity4K(0x0);   // virtual 0x1000 is physical 0x1000, where kCode is
        RunStub(op::Sw(8, 0, 9), 0x1004, kNew);
        break;
    case CodeWrite::kProgramByte:
        RunStub(enc::Sb(8, 3, 9), kWord, kNew & 0xFF);
        break;
    case CodeWrite::kSameRun:
        break;
    }
    ASSERT_EQ(Peek32(kWord), kNew);
    m.SetPc(kCode);
    ASSERT_EQ(m.Run(100).reason, StopReason::kBreakInstruction);
    EXPECT_EQ(m.Gpr(10), 101u);
}

const CodeWriteCase kCodeWrites[] = {
    {"Debugger", CodeWrite::kDebugger},       {"ProgramStore", CodeWrite::kProgramStore},
    {"MappedStore", CodeWrite::kMappedStore}, {"ProgramByte", CodeWrite::kProgramByte},
    {"SameRun", CodeWrite::kSameRun},
};

INSTANTIATE_TEST_SUITE_P(Core, DecodedWriteTest, ::testing::ValuesIn(kCodeWrites),
                         [](const ::testing::TestParamInfo<CodeWriteCase>& info) { return info.param.name; });

// ---- TLB changes under the fetch page

enum class Remap {
    kApi,     // the debugger writes the TLB entry
    kTlbwi,   // the program itself, from inside the page
    kAsid,    // another address space: EntryHi's ASID
};

struct RemapCase {
    const char* name;
    Remap how;
};

class DecodedRemapTest : public CoreFixture, public ::testing::WithParamInterface<RemapCase> {
protected:
    static constexpr uint32_t kVirtual = 0x10000;
    static constexpr uint32_t kFirst = 0x20000, kSecond = 0x40000;
    // An entry mapping the even page at kVirtual onto `physical`, for `asid`.
    static TlbEntry Entry(uint32_t physical, uint8_t asid)
    {
        TlbEntry e;
        e.pageMask = 0x1800;
        e.entryHi = kVirtual | asid;
        e.entryLo0 = (physical >> 10 << 6) | 0x6;   // D, V
        return e;
    }
    // The same code at both places but for the values it sets.
    void SetUp() override
    {
        CoreFixture::SetUp();
        for (uint32_t physical : {kFirst, kSecond}) {
            uint16_t mark = physical == kFirst ? 1 : 2;
            Program(K0(physical), {op::Addiu(10, 0, mark), op::kTlbwi, op::Addiu(11, 0, mark), op::kBreak});
        }
    }
};

TEST_P(DecodedRemapTest, FetchesFollowTheNewMapping)
{
    const Remap how = GetParam().how;
    m.WriteTlb(3, Entry(kFirst, 5));
    if (how == Remap::kAsid)
        m.WriteTlb(4, Entry(kSecond, 6));   // there before the first run
    m.WriteCp0(kCp0EntryHi, 5);
    if (how == Remap::kTlbwi) {
        // The TLBWI at kVirtual + 4 remaps the page it runs in.
        TlbEntry next = Entry(kSecond, 5);
        m.WriteCp0(kCp0EntryHi, next.entryHi);
        m.WriteCp0(kCp0Index, 3);
        m.WriteCp0(kCp0PageMask, next.pageMask);
        m.WriteCp0(kCp0EntryLo0, next.entryLo0);
        m.WriteCp0(kCp0EntryLo1, next.entryLo1);
        m.SetPc(kVirtual);
        ASSERT_EQ(m.Run(100).reason, StopReason::kBreakInstruction);
        EXPECT_EQ(m.Gpr(10), 1u);
        EXPECT_EQ(m.Gpr(11), 2u);
        return;
    }
    // The TLBWI rewrites entry 3 with what it holds: Index points elsewhere.
    m.WriteCp0(kCp0Index, 9);
    m.SetPc(kVirtual);
    ASSERT_EQ(m.Run(100).reason, StopReason::kBreakInstruction);
    ASSERT_EQ(m.Gpr(11), 1u);
    if (how == Remap::kApi) {
        m.WriteTlb(3, Entry(kSecond, 5));
    } else {
        m.WriteCp0(kCp0EntryHi, 6);
        m.WriteCp0(kCp0Index, 10);
    }
    m.SetPc(kVirtual);
    ASSERT_EQ(m.Run(100).reason, StopReason::kBreakInstruction);
    EXPECT_EQ(m.Gpr(10), 2u);
    EXPECT_EQ(m.Gpr(11), 2u);
}

const RemapCase kRemaps[] = {{"Api", Remap::kApi}, {"Tlbwi", Remap::kTlbwi}, {"Asid", Remap::kAsid}};

INSTANTIATE_TEST_SUITE_P(Core, DecodedRemapTest, ::testing::ValuesIn(kRemaps),
                         [](const ::testing::TestParamInfo<RemapCase>& info) { return info.param.name; });

// ---- Mode and byte order

TEST_F(CoreFixture, DecodedDoublewordOperationFollowsTheMode)
{
    MapIdentity4K(0x40000);
    Program(0x40000, {op::kNop, enc::Daddu(10, 8, 9), op::kBreak});
    m.SetGpr(8, 1ull << 32);
    m.SetGpr(9, 1);
    for (uint32_t status : {0x00u, 0x10u, 0x00u}) {   // kernel, 32-bit user, kernel
        SCOPED_TRACE(status);
        m.SetGpr(10, 0);
        m.WriteCp0(kCp0Status, status);
        m.SetPc(0x40000);
        RunResult r = m.Run(100);
        if (status) {
            EXPECT_EQ(ExceptionOf(r), 10);   // reserved instruction
            EXPECT_EQ(m.Gpr(10), 0u);
        } else {
            EXPECT_EQ(ExceptionOf(r), -1);
            EXPECT_EQ(m.Gpr(10), (1ull << 32) + 1);
        }
    }
}

TEST_F(CoreFixture, DecodedWordIsReadAgainInTheOtherByteOrder)
{
    // Bytes 24 0A 24 24: ADDIU r10,r0,0x2424 big-endian, ADDIU r4,r1,0x0A24 little-endian.
    Program(kCode, {op::kNop, 0x240A2424});
    ASSERT_EQ(m.Run(2).executed, 2u);
    EXPECT_EQ(m.Gpr(10), 0x2424u);
    m.SetBigEndian(false);
    m.SetGpr(10, 0);
    m.SetPc(kCode);   // the NOP sets up the fetch page again
    ASSERT_EQ(m.Run(2).executed, 2u);
    EXPECT_EQ(m.Gpr(10), 0u);
    EXPECT_EQ(m.Gpr(4), 0x0A24u);
}

// ---- Breakpoints in decoded code

TEST_F(CoreFixture, BreakpointsSetInDecodedCodeStopAndClearedOnesDoNot)
{
    // loop: addiu r10,r10,1; bne r10,r12,loop; addiu r11,r11,1 (delay slot); break
    Program(kCode, {op::Addiu(10, 10, 1), op::Bne(10, 12, -2), op::Addiu(11, 11, 1), op::kBreak});
    m.SetGpr(12, 1000);
    ASSERT_EQ(m.Run(300).reason, StopReason::kBudget);   // decoded without breakpoints
    for (uint64_t at : {kCode, kCode + 8}) {
        SCOPED_TRACE(at - kCode);
        m.AddBreakpoint(at);
        RunResult r = m.Run(1000);
        EXPECT_EQ(r.reason, StopReason::kBreakpoint);
        EXPECT_EQ(r.stopPc, at);
        EXPECT_EQ(m.Pc(), kCode + (at == kCode + 8 ? 4 : 0));   // a delay slot stops at its branch
        m.RemoveBreakpoint(at);
        EXPECT_EQ(m.Run(10, RunStart::kResume).reason, StopReason::kBudget);
    }
    EXPECT_EQ(m.Run(10000).reason, StopReason::kBreakInstruction);
    EXPECT_EQ(m.Gpr(10), 1000u);
    EXPECT_EQ(m.Gpr(11), 1000u);
}

// ---- The same as the checked loop

// What the retire hook saw, in the fields that tell one run from another.
// In batches: the fast loop writes the records in the hook's own slots, as
// it does for the trace memory; else one at a time.
class RetireLog : public vr4120::DebugHooks {
public:
    std::vector<std::vector<uint64_t>> retired;
    bool batches = false;
    RetireSpace NextRetireSpace() override
    {
        return batches ? RetireSpace{slots_.data(), slots_.size()} : RetireSpace{};
    }
    void OnRetire(const vr4120::RetireInfo& i) override
    {
        const bool data = i.dataSize != 0;
        retired.push_back({i.pc, i.word, i.nonSequential, uint64_t(int64_t{i.exception}), i.cycle, i.dataSize,
                           data ? i.dataAddress : 0, data ? i.dataValue : 0, data && i.store});
    }

private:
    std::vector<vr4120::RetireInfo> slots_ = std::vector<vr4120::RetireInfo>(16);
};

// A program of the decoded operations and of interpreted ones among them,
// with exceptions (overflow, address error) that a handler at the general
// vector steps over, loads and stores through kseg0 and kseg1, branches,
// likely branches taken and not, calls and returns.
class DecodedAgainstChecked : public ::testing::Test {
protected:
    struct Run {
        TestBus bus;
        Machine m{bus};
        RetireLog hooks;
    };
    static void Load(Run& run)
    {
        Machine& m = run.m;
        auto put = [&](uint64_t vaddr, std::initializer_list<uint32_t> words) {
            for (uint32_t w : words) {
                uint8_t b[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
                ASSERT_EQ(m.WriteVirtual(vaddr, b, 4), vr4120::MemResult::kOk);
                vaddr += 4;
            }
        };
        using namespace enc;
        // General exception handler: past the faulting instruction.
        put(K0(0x180), {op::Mfc0(26, kCp0Epc), op::Addiu(26, 26, 4), op::Mtc0(26, kCp0Epc), op::kNop, Eret()});
        put(kCode,
            {
                op::Lui(8, 0x7FFF),
                op::Ori(8, 8, 0xFFFF),
                op::Addiu(9, 0, 1),
                Add(10, 8, 9),   // overflow: skipped by the handler
                op::Addu(10, 8, 9),
                Subu(11, 0, 9),
                Nor(12, 8, 9),
                Slt(13, 11, 9),
                Sll(14, 8, 4),
                Sra(15, 11, 3),
                Srlv(16, 8, 9),
                Mult(8, 8),
                Mflo(17),
                Mfhi(18),
                Divu(8, 9),
                Movn(19, 8, 9),
                Xori(20, 8, 0x1234),
                Slti(21, 11, 5),
                Sltiu(22, 11, 5),
                Addi(23, 8, 1),   // overflow again
                op::Lui(4, 0x8000),
                op::Ori(4, 4, 0x8000),   // r4 = kseg0 data at 0x8000
                op::Sw(8, 0, 4),
                Sh(9, 6, 4),
                Sb(8, 9, 4),
                op::Lw(24, 0, 4),
                Lb(25, 9, 4),
                Lhu(2, 6, 4),
                op::Lw(3, 2, 4),   // unaligned: address error, skipped
                Sd(10, 16, 4),
                Ld(5, 16, 4),
                Daddiu(6, 5, -1),
                Dsll32(7, 9, 3),
                Dsra(7, 7, 2),
                Daddu(7, 7, 10),
                op::Lui(4, 0xA000),
                op::Ori(4, 4, 0x8000),   // the same data through kseg1
                op::Lw(30, 0, 4),
                op::Addiu(9, 0, 3),   // loop: three rounds
                op::Addiu(9, 9, -1),
                Bgtz(9, -2),
                op::Addiu(28, 28, 7),
                Bnel(9, 0, 2),
                op::Addiu(27, 27, 1),   // not taken: the slot is skipped
                Bnel(9, 9, 0),
                op::kNop,
                Bltzal(11, 3),
                op::Addiu(29, 29, 1),   // a call: r31 set
                op::kBreak,
                op::kNop,
                op::Addiu(29, 29, 16),
                op::Jr(31),
                op::Addiu(29, 29, 256),   // returns to the BREAK
            });
        m.WriteCp0(kCp0Status, 0);
        m.SetPc(kCode);
    }
    static std::vector<uint64_t> StateOf(Run& run)
    {
        Machine& m = run.m;
        std::vector<uint64_t> state;
        for (unsigned i = 0; i < 32; ++i)
            state.push_back(m.Gpr(i));
        for (uint64_t v :
             {m.Hi(), m.Lo(), m.Pc(), m.Cycles(), m.ReadCp0(kCp0Cause), m.ReadCp0(kCp0Epc), m.ReadCp0(kCp0Status)})
            state.push_back(v);
        for (uint32_t at = 0x8000; at < 0x8020; ++at)
            state.push_back(run.bus.ram[at]);
        return state;
    }
};

// The checked run: an instruction hook asked at every address sends each
// instruction through the interpreter. The recording runs retire what the
// decoded loop does itself, one at a time and in batches.
TEST_F(DecodedAgainstChecked, EveryBudgetEndsInTheSameState)
{
    for (uint64_t budget = 1; budget < 140; ++budget) {
        SCOPED_TRACE(budget);
        Run decoded, checked, recording, batched;
        for (Run* run : {&decoded, &checked, &recording, &batched})
            Load(*run);
        checked.m.SetHooks(&checked.hooks, vr4120::kHookRetire | vr4120::kHookInstruction);
        recording.m.SetHooks(&recording.hooks, vr4120::kHookRetire);
        batched.hooks.batches = true;
        batched.m.SetHooks(&batched.hooks, vr4120::kHookRetire);
        for (uint64_t length : {budget, uint64_t{1000}}) {   // and on to the end from there
            RunResult b = checked.m.Run(length);
            for (Run* run : {&decoded, &recording, &batched}) {
                RunResult a = run->m.Run(length);
                ASSERT_EQ(a.reason, b.reason);
                ASSERT_EQ(a.executed, b.executed);
                ASSERT_EQ(a.stopPc, b.stopPc);
                ASSERT_EQ(StateOf(*run), StateOf(checked));
            }
            ASSERT_EQ(recording.hooks.retired, checked.hooks.retired);
            ASSERT_EQ(batched.hooks.retired, checked.hooks.retired);
            if (length == 1000) {
                ASSERT_EQ(b.reason, StopReason::kBreakInstruction);
            }
        }
    }
}

}   // namespace
}   // namespace core_test
