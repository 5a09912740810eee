/*
 * Checks the emulator's four hardware break channels against fetches and data accesses. SetRecord
 * validates a record before taking it, and Clear leaves every channel unarmed. HookKinds and
 * Addresses tell the CPU which hooks and addresses the armed channels need. MatchInstruction and
 * MatchData test a pair of channels, IBP (0, 1) or ABP (2, 3). In sequential mode the shared
 * stage_ carries progress across both pairs, and BeginRun restarts it with RestartSequence.
 */
#include "platform/zxe4w32/hw_break.h"

namespace zxe4w32 {

namespace {
constexpr unsigned kIbp1 = 0, kAbp1 = 2, kChannels = 4;
constexpr uint16_t kAnyAsid = 0xFFFF;
constexpr uint16_t kAnySize = 0xFFFF;
constexpr uint16_t kInvertAddress = 1, kInvertData = 2;

bool ValidSize(uint16_t size) { return size == 1 || size == 2 || size == 4 || size == 8 || size == kAnySize; }

// A shift by 64 bits is undefined, so a size of 8 or more gets the full mask directly. Size 2
// gives 0xFFFF.
uint64_t SizeMask(unsigned bytes) { return bytes >= 8 ? ~0ull : (1ull << (bytes * 8)) - 1; }
}   // namespace

HwBreakUnit::HwBreakUnit() { Clear(); }

void HwBreakUnit::Clear()
{
    record_ = {};
    // Kind 0 leaves every channel unarmed, and the "any" ASID and size stop a later armed channel
    // from filtering on them.
    for (ZxeHwBreakChannel& c : record_.channel) {
        c.asid = kAnyAsid;
        c.size = kAnySize;
    }
    stage_ = 0;
}

int HwBreakUnit::SetRecord(const HwBreakRecord& record)
{
    // Every channel is checked before anything is stored, so a rejected record leaves the old one
    // in place.
    for (unsigned i = 0; i < kChannels; ++i) {
        const ZxeHwBreakChannel& c = record.channel[i];
        bool data = i >= kAbp1;
        bool kindOk =
            data ? (c.kind == 0 || (c.kind >= ZXE_ABP_READ && c.kind <= ZXE_ABP_ACCESS)) : c.kind <= ZXE_IBP_ON;
        if (!kindOk || c.invert > 3 || (data && !ValidSize(c.size)))
            return ZXE_ERR_PARAM;
    }
    record_ = record;
    // A new record starts any sequence over.
    stage_ = 0;
    return ZXE_OK;
}

unsigned HwBreakUnit::HookKinds() const
{
    unsigned kinds = 0;
    if (Armed(0) || Armed(1))
        kinds |= vr4120::kHookInstruction;
    if (Armed(2) || Armed(3))
        kinds |= vr4120::kHookData;
    return kinds;
}

std::vector<vr4120::AddressPattern> HwBreakUnit::Addresses(bool data) const
{
    std::vector<vr4120::AddressPattern> patterns;
    for (unsigned i = data ? kAbp1 : kIbp1; i < (data ? kChannels : kAbp1); ++i) {
        const ZxeHwBreakChannel& c = record_.channel[i];
        if (Armed(i))
            patterns.push_back({c.address, c.addressMask, (c.invert & kInvertAddress) != 0});
    }
    return patterns;
}

// Address and mask compare the low 32 bits; mask bits set are not compared.
bool HwBreakUnit::ChannelMatches(unsigned channel, uint64_t address, uint8_t asid,
                                 const vr4120::DataAccess* access) const
{
    const ZxeHwBreakChannel& c = record_.channel[channel];
    // Only the low 8 bits of a set ASID are compared.
    if (c.asid != kAnyAsid && (c.asid & 0xFF) != asid)
        return false;
    bool addressHit = ((static_cast<uint32_t>(address) ^ c.address) & ~c.addressMask) == 0;
    if ((c.invert & kInvertAddress) ? addressHit : !addressHit)
        return false;
    if (!access)
        return true;
    if (c.kind == ZXE_ABP_READ && access->store)
        return false;
    if (c.kind == ZXE_ABP_WRITE && !access->store)
        return false;
    // With any size, the data value is not compared.
    if (c.size == kAnySize)
        return true;
    if (access->size != c.size)
        return false;
    bool dataHit = ((access->value ^ c.data) & ~c.dataMask & SizeMask(c.size)) == 0;
    return (c.invert & kInvertData) ? !dataHit : dataHit;
}

// One pair of channels (IBP1/IBP2 or ABP1/ABP2), combined with AND or OR,
// or stepped through in order in sequential mode.
bool HwBreakUnit::PairMatches(unsigned first, bool both, uint64_t address, uint8_t asid,
                              const vr4120::DataAccess* access)
{
    if (record_.seq) {
        unsigned armed[kChannels], count = 0;
        for (unsigned i = 0; i < kChannels; ++i)
            if (Armed(i))
                armed[count++] = i;
        // Example: with channels 0 and 2 armed, count is 2. Stage 0 waits for an instruction hit
        // on channel 0, and stage 1 for a data hit on channel 2. That hit returns true and resets
        // the stage. Hits on other channels change nothing.
        unsigned channel = armed[stage_ % count];
        if (channel < first || channel > first + 1)
            return false;
        if (!ChannelMatches(channel, address, asid, access))
            return false;
        if (++stage_ < count)
            return false;
        stage_ = 0;
        return true;
    }
    bool a = Armed(first) && ChannelMatches(first, address, asid, access);
    bool b = Armed(first + 1) && ChannelMatches(first + 1, address, asid, access);
    // AND applies only when both channels are armed. With one armed, that channel alone decides.
    if (both && Armed(first) && Armed(first + 1))
        return a && b;
    return a || b;
}

bool HwBreakUnit::MatchInstruction(uint64_t pc, uint8_t asid)
{
    return PairMatches(kIbp1, record_.iand != 0, pc, asid, nullptr);
}

bool HwBreakUnit::MatchData(const vr4120::DataAccess& access, uint8_t asid)
{
    return PairMatches(kAbp1, record_.aand != 0, access.vaddr, asid, &access);
}

}   // namespace zxe4w32
