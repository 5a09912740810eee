// The DWARF 1 reader is not there yet: a program without a DWARF 1 debug
// section loads as before, one with such a section is answered as one of an
// unsupported format.
#include "program/dwarf1_reader.h"

#include "program/elf_reader.h"
#include "program/load_command.h"

int16_t Dwarf1Reader()
{
    return ElfSectionDirectory.debug.size ? kLoadBadFormat : kLoaded;
}
