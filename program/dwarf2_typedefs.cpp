// Typedef DIEs: the descriptor 0x83 <target>, followed by the handle of the
// typedef's own name, so that casts and SIZEOF can name the type.
#include <cstring>

#include "program/dwarf2_internal.h"
#include "program/types.h"

void StoreTypedef(const OpenDie& die, uint32_t target)
{
    uint8_t d[2 * kTypeWordBytes];
    uint32_t n = PutTypeWord(d, target);
    if (DwarfDie.name && DwarfDie.name[0]) {
        const NameHandle name = MakeNameHandle(DwarfDie.name);
        if (name == 0) {
            Dwarf2Status = kLoadStoreFull;   // the store is full
            return;
        }
        d[n++] = kTypedefNameWord;
        std::memcpy(d + n, &name, sizeof name);
        n += sizeof name;
    }
    StoreDieDescriptor(die.offset, d, n);
}
