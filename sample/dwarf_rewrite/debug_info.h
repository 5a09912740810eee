// The DIEs of .debug_info, in the form the debugger's reader takes in full:
//  - names kept in .debug_str (DW_FORM_strp) become inline strings, since
//    the reader keeps no name given by reference;
//  - frame bases become DW_OP_reg29, the stack pointer after the prologue,
//    and frame-relative locations (DW_OP_fbreg) move by the frame size. gcc
//    gives the frame base as the call frame address, a location list of
//    which the reader would take only the first entry, at the function's
//    entry, before the frame exists.
// A fresh abbreviation table, in ascending code order, goes with the DIEs.
#pragma once

#include "sample/dwarf_rewrite/bytes.h"

namespace dwarf_rewrite {

// *usesLocationLists tells whether any DIE still refers to .debug_loc.
void RewriteDebugInfo(const Bytes& info, const Bytes& abbrev, const Bytes& strings, const Bytes& loc,
                      Bytes* newInfo, Bytes* newAbbrev, bool* usesLocationLists);

}  // namespace dwarf_rewrite
