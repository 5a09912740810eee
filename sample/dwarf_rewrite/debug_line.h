// The line-number programs of .debug_line, encoded again as version 2 with
// the nine standard opcodes of DWARF 2 (opcode_base 10), which is all the
// debugger's line reader accepts; the assembler writes version 3 with
// opcode_base 13. Only statement rows are kept; file and directory tables
// are copied unchanged.
#pragma once

#include "sample/dwarf_rewrite/bytes.h"

namespace dwarf_rewrite {

Bytes RewriteDebugLine(const Bytes& line);

}  // namespace dwarf_rewrite
