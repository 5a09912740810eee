// What a concrete DIE takes from its abstract origin, kept by the origin's
// TypeId for the DIE pass: a variable's constant value (an inlined copy's
// variable names only its origin), and the static locals of a function
// (they lie in its abstract instance alone, and each inlined or out-of-line
// copy of the function sees them).
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "program/dwarf2_internal.h"
#include "program/scopes.h"

namespace {

std::unordered_map<uint32_t, LocationRange> OriginConstants;
std::unordered_map<uint32_t, std::vector<ScopeRecord>> OriginStatics;
std::unordered_set<uint32_t> ReadAhead;   // origins whose statics were read before their DIEs

}   // namespace

void RememberOriginConstant(uint32_t origin, const LocationRange& constant) { OriginConstants[origin] = constant; }

LocationRange OriginConstant(uint32_t origin)
{
    const auto found = OriginConstants.find(origin);
    return found == OriginConstants.end() ? LocationRange{} : found->second;
}

void RememberOriginStatic(uint32_t origin, const char* name, bool ahead)
{
    if (!ahead && ReadAhead.count(origin))
        return;
    const NameHandle handle = MakeNameHandle(name);
    if (handle == 0) {
        Dwarf2Status = kLoadStoreFull;
        return;
    }
    const DwarfAttributeRecord& a = DwarfAttributes;
    OriginStatics[origin].push_back({kScopeAddress, a.locationValue, a.type, 0, 0, handle, 0});
    if (ahead)
        ReadAhead.insert(origin);
}

bool OriginReadAhead(uint32_t origin) { return ReadAhead.count(origin) != 0; }

int AddOriginStatics(uint32_t origin)
{
    const auto found = OriginStatics.find(origin);
    if (found == OriginStatics.end())
        return 0;
    for (const ScopeRecord& record : found->second)
        if (AddScopeRecord(&record)) {
            Dwarf2Status = kLoadStoreFull;
            return 1;
        }
    return 0;
}

void ForgetOrigins()
{
    OriginConstants.clear();
    OriginStatics.clear();
    ReadAhead.clear();
}
