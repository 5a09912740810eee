// dwarf_rewrite: puts the DWARF 2 debug information that gcc and gas write
// for the sample program into the form the debugger's readers take in full
// (see debug_info.h and debug_line.h).
//
// Usage: dwarf_rewrite <elf in> <elf out>
// The loadable contents, the program headers and the other sections stay
// as they are; .debug_str, and .debug_loc when no longer referred to, are
// dropped.
#include <cstdio>

#include "sample/dwarf_rewrite/debug_info.h"
#include "sample/dwarf_rewrite/debug_line.h"
#include "sample/dwarf_rewrite/elf_file.h"

namespace dwarf_rewrite {

void Rewrite(const std::string& input, const std::string& output) {
    ElfFile elf = ReadElf(input);
    Section* info = elf.Find(".debug_info");
    Section* abbrev = elf.Find(".debug_abbrev");
    Section* line = elf.Find(".debug_line");
    if (!info || !abbrev || !line) Fail(input + " has no DWARF information");

    Bytes newInfo, newAbbrev;
    bool usesLocationLists = false;
    RewriteDebugInfo(info->contents, abbrev->contents, elf.Contents(".debug_str"),
                     elf.Contents(".debug_loc"), &newInfo, &newAbbrev, &usesLocationLists);
    info->contents = std::move(newInfo);
    abbrev->contents = std::move(newAbbrev);
    line->contents = RewriteDebugLine(line->contents);
    for (size_t i = elf.sections.size(); i-- > 0;) {
        const std::string& name = elf.sections[i].name;
        if (name == ".debug_str" || (name == ".debug_loc" && !usesLocationLists)) RemoveSection(elf, i);
    }
    WriteElf(elf, output);
}

}  // namespace dwarf_rewrite

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dwarf_rewrite <elf in> <elf out>\n");
        return 2;
    }
    try {
        dwarf_rewrite::Rewrite(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dwarf_rewrite: %s\n", e.what());
        return 1;
    }
    return 0;
}
