// The emulator's four hardware break channels (HwBreakRecord): two
// instruction channels checked before each fetch and two data channels
// checked on each load and store.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/zxe4w32/core/machine.h"
#include "platform/zxe4w32/zxe4w32.h"

namespace zxe4w32 {

class HwBreakUnit {
public:
    HwBreakUnit();

    const HwBreakRecord& Record() const { return record_; }
    // Takes a new record; ZXE_ERR_PARAM for kinds, sizes or inverts that do not exist.
    int SetRecord(const HwBreakRecord& record);
    void Clear();
    // Hook kinds (vr4120::HookKind) the armed channels need.
    unsigned HookKinds() const;
    // The addresses the armed instruction (IBP) or data (ABP) channels can
    // match: elsewhere a match answers false and leaves the sequence as it is.
    std::vector<vr4120::AddressPattern> Addresses(bool data) const;
    // Starts sequential mode over at the first channel (at each run start).
    void RestartSequence() { stage_ = 0; }

    bool MatchInstruction(uint64_t pc, uint8_t asid);
    bool MatchData(const vr4120::DataAccess& access, uint8_t asid);

private:
    bool Armed(unsigned channel) const { return record_.channel[channel].kind != 0; }
    bool ChannelMatches(unsigned channel, uint64_t address, uint8_t asid, const vr4120::DataAccess* access) const;
    bool PairMatches(unsigned first, bool both, uint64_t address, uint8_t asid, const vr4120::DataAccess* access);

    HwBreakRecord record_{};
    unsigned stage_ = 0;   // sequential mode: index into the armed channels
};

}   // namespace zxe4w32
