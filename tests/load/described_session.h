// What a user sees of the load tests' unoptimised program stopped in
// depth's block: C expressions over its locals and the program's globals,
// the back-trace, and the lines that line steps reach from there. The
// readers' tests compare a program described in another format with its
// DWARF 2 original.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "load/exec_fixture.h"
#include "oracle/elf_image.h"
#include "program/modules.h"
#include "target/memory_layer.h"

class DescribedSession : public ExecSession {
protected:
    // The expressions both formats can describe alike.
    static std::vector<std::string> Expressions()
    {
        return {"n",
                "here",
                "calls",
                "hits",
                "total",
                "n * here + calls",
                "nodes[0].flags.mode",
                "nodes[0].flags.level",
                "nodes[0].flags.sign",
                "nodes[0].flags.small",
                "nodes[0].flags.wide",
                "nodes[0].name[2]",
                "sizeof(nodes)",
                "sizeof(nodes[1].grid)",
                "sizeof(nodes[1].grid[1])",
                "&nodes[1].grid[2][3]",
                "&nodes[1].value.b[3]",
                "&nodes[1].next",
                "palette",
                "ratio",
                "sizeof(scratch)",
                "&nodes[0].next->colour",
                "sizeof(*dangling)",
                "handler"};
    }

    // `elf` is the program whose memory image `file` loads.
    std::vector<std::string> Session(const std::string& file, const std::string& elf,
                                     const std::vector<std::string>& expressions)
    {
        Load(file);
        // Both runs start from the same memory: the uninitialised data
        // holds nothing of a run before.
        std::string error;
        const std::optional<oracle::ElfImage> image = oracle::ReadElfImage(elf, &error);
        const oracle::ElfSection* bss = image->Section(".bss");
        for (uint32_t a = 0; a < bss->size; a += 4)
            WriteTargetWord(bss->addr + a, 0);
        std::vector<std::string> seen;
        uint32_t block = 0;
        EXPECT_GT(FindAddressOfLine("scopes.c", 20, &block), 0);
        Run("G " + Hex(block));
        EXPECT_EQ(Pc(), block);
        WriteTargetWord(Symbol("nodes") + 48, 0xA52CE17B);   // nodes[0].flags
        WriteTargetWord(Symbol("nodes") + 4, 0x41424344);    // nodes[0].name
        for (const std::string& expression : expressions)
            seen.push_back(Run("? " + expression));
        seen.push_back(Names(Run("K")));
        for (const char* step : {"P", "P", "P", "T", "P", "P"}) {
            Run(step);
            // The line the PC is in: DWARF 2 starts an entry at each
            // statement row of a line, the older formats at its first row.
            uint32_t line = 0;
            FindLineAtOrBefore(Pc(), &line);
            seen.push_back(Hex(Pc()) + " line " + std::to_string(line));
            seen.push_back(Run("? n"));
        }
        return seen;
    }

    void ExpectSameAnswers(const std::string& described, const std::vector<std::string>& expressions)
    {
        const std::vector<std::string> original = Session(TestProgram("O0"), TestProgram("O0"), expressions);
        const std::vector<std::string> seen = Session(described, TestProgram("O0"), expressions);
        ASSERT_EQ(seen.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i)
            EXPECT_EQ(seen[i], original[i]) << i;
    }

private:
    // The names of global symbols as a program shows them: without the
    // leading '_' that COFF symbols are stored with.
    static std::string Names(std::string text)
    {
        for (size_t at; (at = text.find("\xFF_")) != std::string::npos;)
            text.erase(at + 1, 1);
        return text;
    }
};
