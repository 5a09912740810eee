// The call-frame instructions of .debug_frame: run from a row of rules up
// to a code address, they give the rules in force there. Registers past
// the general ones (floating-point, HI, LO) are read over and not kept.
#include "program/dwarf2_frame_internal.h"
#include "program/dwarf2_reader.h"
#include "program/elf_reader.h"

namespace {

// The two-bit forms carry their operand in the low six bits.
constexpr uint8_t kPrimaryMask = 0xC0;
constexpr uint8_t kOperandMask = 0x3F;

// Values 0x40, 0x80 and 0xC0 are matched against the top two bits only (op & kPrimaryMask), with
// the operand in the low six bits. All the other values are matched against the whole byte, and
// Step only reaches them when those top two bits are zero.
enum CallFrameOp : uint8_t {
    kAdvanceLoc = 0x40,   // low six bits: the factored advance
    kOffset = 0x80,       // low six bits: the register
    kRestore = 0xC0,      // low six bits: the register
    kNop = 0x00,
    kSetLoc = 0x01,
    kAdvanceLoc1 = 0x02,
    kAdvanceLoc2 = 0x03,
    kAdvanceLoc4 = 0x04,
    kOffsetExtended = 0x05,
    kRestoreExtended = 0x06,
    kUndefined = 0x07,
    kSameValue = 0x08,
    kRegister = 0x09,
    kRememberState = 0x0A,
    kRestoreState = 0x0B,
    kDefCfa = 0x0C,
    kDefCfaRegister = 0x0D,
    kDefCfaOffset = 0x0E,
    kOffsetExtendedSf = 0x11,
    kDefCfaSf = 0x12,
    kDefCfaOffsetSf = 0x13,
    kGnuArgsSize = 0x2E,
    kGnuNegativeOffsetExtended = 0x2F,
};

// Rows that DW_CFA_remember_state keeps; gcc nests them one deep.
constexpr unsigned kRememberDepth = 8;

// Runs one list of instructions over a row. Rules are written straight into the caller's row
// through row_, so the caller sees every change made before a failure. Remembered rows belong to
// one builder, so a remember in the common entry's list cannot be restored by the description's
// list.
class RowBuilder {
public:
    RowBuilder(const FrameSection& section, uint32_t at, uint32_t end, const CommonEntry& common, uint32_t location,
               uint32_t pc, const FrameRow& initial, FrameRow* row)
        : base_(section.bytes.data())
        , p_(base_ + at)
        , stop_(base_ + end)
        , common_(common)
        , location_(location)
        , pc_(pc)
        , initial_(initial)
        , row_(*row)
    {
    }

    // Ends with Good in two cases: the list is used up, or an advance would pass the pc, and the
    // row built so far is the answer. Any other status is returned at once, with the row partly
    // changed.
    FrameStatus Run()
    {
        while (p_ < stop_) {
            bool past = false;
            const FrameStatus status = Step(&past);
            if (status != FrameStatus::Good || past)
                return status;
        }
        return FrameStatus::Good;
    }

private:
    // A failed read leaves p_ null, so every caller must return straight after a false result, as
    // each case in Extended does.
    bool Uleb(uint32_t* value) { return (p_ = ReadUleb128(p_, stop_, value)) != nullptr; }
    bool Sleb(int32_t* value) { return (p_ = ReadSleb128(p_, stop_, value)) != nullptr; }

    // A fixed-size operand of 1, 2 or 4 bytes in the file's byte order.
    bool Fixed(unsigned size, uint32_t* value)
    {
        // Refuses to read past stop_ rather than reading a partial operand.
        if (stop_ - p_ < static_cast<long>(size))
            return false;
        *value = size == 1 ? *p_ : size == 2 ? FileHalfAt(p_) : FileWordAt(p_);
        p_ += size;
        return true;
    }

    // Moves to the next row's address: `past` once it lies beyond the pc,
    // where the row built so far is the one in force.
    void Advance(uint32_t delta, bool* past)
    {
        // Computed in 64 bits so a large delta cannot wrap around below the pc. Example: location
        // 0x1000, delta 3, code alignment 4 gives next 0x100C. With pc 0x100B that is past, and
        // location stays 0x1000. With pc 0x100C it is not past, so the rows that follow still
        // apply to the pc.
        const uint64_t next = uint64_t{location_} + uint64_t{delta} * common_.codeAlignment;
        *past = next > pc_;
        if (!*past)
            location_ = static_cast<uint32_t>(next);
    }

    // Rules for registers beyond the general ones are dropped without error; the rest of the row
    // stays usable.
    void SetRule(uint32_t r, FrameRuleKind kind, int32_t value)
    {
        if (r < kFrameGeneralRegisters)
            row_.rules[r] = {kind, value};
    }

    // The factored offset is scaled by the common entry's data alignment. For example, factored 2
    // with alignment -4 stores -8.
    void SetSaved(uint32_t r, int32_t factored) { SetRule(r, FrameRuleKind::Saved, factored * common_.dataAlignment); }

    // Goes back to the rule in initial_, the row after the common entry's instructions, not to an
    // empty rule.
    void Restore(uint32_t r)
    {
        if (r < kFrameGeneralRegisters)
            row_.rules[r] = initial_.rules[r];
    }

    // Unlike an ordinary rule, a CFA register outside the general ones makes the whole row
    // Unsupported, because no frame can be found without the CFA.
    FrameStatus SetCfaRegister(uint32_t r)
    {
        if (r >= kFrameGeneralRegisters)
            return FrameStatus::Unsupported;
        row_.cfaRegister = r;
        return FrameStatus::Good;
    }

    FrameStatus Step(bool* past)
    {
        // Run's loop guarantees at least one byte here.
        const uint8_t op = *p_++;
        const uint8_t operand = op & kOperandMask;
        // A top-two-bits value of zero means the whole byte is an extended opcode.
        switch (op & kPrimaryMask) {
        case kAdvanceLoc:
            Advance(operand, past);
            return FrameStatus::Good;
        case kOffset: {
            uint32_t offset;
            if (!Uleb(&offset))
                return FrameStatus::Malformed;
            SetSaved(operand, static_cast<int32_t>(offset));
            return FrameStatus::Good;
        }
        case kRestore:
            Restore(operand);
            return FrameStatus::Good;
        default:
            return Extended(op, past);
        }
    }

    FrameStatus Extended(uint8_t op, bool* past)
    {
        uint32_t r = 0, u = 0;
        int32_t s = 0;
        switch (op) {
        case kNop:
            return FrameStatus::Good;
        case kSetLoc:
            // Sets an absolute location, 4 bytes in the file's byte order. As with Advance, an
            // address beyond the pc ends the run and leaves the location unchanged.
            if (!Fixed(4, &u))
                return FrameStatus::Malformed;
            *past = u > pc_;
            location_ = *past ? location_ : u;
            return FrameStatus::Good;
        case kAdvanceLoc1:
        case kAdvanceLoc2:
        case kAdvanceLoc4:
            // The operand width follows the opcode: 1, 2 or 4 bytes, and it is still factored by
            // the code alignment inside Advance.
            if (!Fixed(op == kAdvanceLoc1 ? 1 : op == kAdvanceLoc2 ? 2 : 4, &u))
                return FrameStatus::Malformed;
            Advance(u, past);
            return FrameStatus::Good;
        case kOffsetExtended:
        case kGnuNegativeOffsetExtended:
            if (!Uleb(&r) || !Uleb(&u))
                return FrameStatus::Malformed;
            // The GNU form negates the unsigned factored offset before it is scaled. For example,
            // u = 2 with alignment -4 gives +8.
            SetSaved(r, op == kOffsetExtended ? static_cast<int32_t>(u) : -static_cast<int32_t>(u));
            return FrameStatus::Good;
        case kOffsetExtendedSf:
            if (!Uleb(&r) || !Sleb(&s))
                return FrameStatus::Malformed;
            SetSaved(r, s);
            return FrameStatus::Good;
        case kRestoreExtended:
        case kUndefined:
        case kSameValue:
            if (!Uleb(&r))
                return FrameStatus::Malformed;
            if (op == kRestoreExtended)
                Restore(r);
            else
                SetRule(r, op == kUndefined ? FrameRuleKind::Undefined : FrameRuleKind::Unchanged, 0);
            return FrameStatus::Good;
        case kRegister:
            if (!Uleb(&r) || !Uleb(&u))
                return FrameStatus::Malformed;
            // The register that holds the value must be a general one, or the row cannot be read.
            // A target register outside that set is dropped by SetRule.
            if (u >= kFrameGeneralRegisters)
                return FrameStatus::Unsupported;
            SetRule(r, FrameRuleKind::InRegister, static_cast<int32_t>(u));
            return FrameStatus::Good;
        case kRememberState:
            // Nesting deeper than kRememberDepth is refused rather than overwriting a remembered
            // row.
            if (depth_ == kRememberDepth)
                return FrameStatus::Unsupported;
            remembered_[depth_++] = row_;
            return FrameStatus::Good;
        case kRestoreState:
            // A restore with nothing remembered means the list is damaged.
            if (depth_ == 0)
                return FrameStatus::Malformed;
            row_ = remembered_[--depth_];
            return FrameStatus::Good;
        case kDefCfa:
        case kDefCfaSf:
            if (!Uleb(&r) || (op == kDefCfa ? !Uleb(&u) : !Sleb(&s)))
                return FrameStatus::Malformed;
            // DW_CFA_def_cfa takes its offset unfactored; the _sf form scales its signed offset by
            // the data alignment.
            row_.cfaOffset = op == kDefCfa ? static_cast<int32_t>(u) : s * common_.dataAlignment;
            return SetCfaRegister(r);
        case kDefCfaRegister:
            if (!Uleb(&r))
                return FrameStatus::Malformed;
            return SetCfaRegister(r);
        case kDefCfaOffset:
            if (!Uleb(&u))
                return FrameStatus::Malformed;
            // The unsigned form is not factored, unlike the _sf form below.
            row_.cfaOffset = static_cast<int32_t>(u);
            return FrameStatus::Good;
        case kDefCfaOffsetSf:
            if (!Sleb(&s))
                return FrameStatus::Malformed;
            row_.cfaOffset = s * common_.dataAlignment;
            return FrameStatus::Good;
        case kGnuArgsSize:
            // The argument size is read only to step over it; it plays no part in the row.
            return Uleb(&u) ? FrameStatus::Good : FrameStatus::Malformed;
        default:   // expressions and what later versions added
            return FrameStatus::Unsupported;
        }
    }

    const uint8_t* base_;
    const uint8_t* p_;
    const uint8_t* stop_;
    // Held by reference: the common entry, initial row and result row must outlive the builder,
    // which lasts only for one RunFrameInstructions call.
    const CommonEntry& common_;
    uint32_t location_;
    uint32_t pc_;
    const FrameRow& initial_;
    FrameRow& row_;
    // Saved copies of whole rows for remember/restore; depth_ counts how many are in use.
    FrameRow remembered_[kRememberDepth];
    unsigned depth_ = 0;
};

}   // namespace

FrameStatus RunFrameInstructions(const FrameSection& section, uint32_t at, uint32_t end, const CommonEntry& common,
                                 uint32_t location, uint32_t pc, const FrameRow& initial, FrameRow* row)
{
    // A fresh builder on each call starts with no remembered rows and the location given by the
    // caller.
    return RowBuilder(section, at, end, common, location, pc, initial, row).Run();
}
