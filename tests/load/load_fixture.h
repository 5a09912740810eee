// A running engine (GCC tool chain, -XG) that loads the test programs the
// cross compiler built, with what binutils say of the same files.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/interpreter_fixture.h"
#include "engine/options.h"
#include "engine/unassemble.h"
#include "oracle/host_process.h"
#include "program/modules.h"
#include "program/name_pool.h"

class LoadSession : public EngineSession {
protected:
    void SetUp() override
    {
        ProgramFileName[0] = 0;        // as after a start without a program
        CodePositionStack.count = 0;   // no code positions saved by an earlier test
        ui_.Start("-XG");
        Run("BC *");   // the table outlives a session: none from an earlier test
    }

    static std::string TestProgram(const std::string& variant)
    {
        return oracle::BuildDir() + "/tests/load/program-" + variant + ".elf";
    }
    static std::string Dry() { return oracle::BuildDir() + "/demo/dry"; }

    // The number of the first line of a test program's source that holds
    // the text.
    static uint32_t ProgramSourceLine(const std::string& text, const std::string& file)
    {
        std::ifstream in(std::string(VELDRIN_SOURCE_ROOT) + "/tests/load/programs/" + file);
        uint32_t n = 1;
        for (std::string line; std::getline(in, line); ++n)
            if (line.find(text) != std::string::npos)
                return n;
        ADD_FAILURE() << text << " is in no line of " << file;
        return 0;
    }

    // The stored (upper-case) name of source module n.
    static std::string ModuleName(uint32_t n)
    {
        char name[kModuleNameSize];
        GetNameText(GetModuleRecord(n)->name, name);
        return name;
    }

    // The status-bar message word of string-table message n.
    static constexpr uint16_t StatusMessageWord(uint16_t n) { return static_cast<uint16_t>(0x8015 + n); }

    // A copy of the file with bytes replaced, in the working directory (by
    // its full name: a relative one is looked for beside the last program).
    static std::string Patched(const std::string& from, const std::string& name,
                               const std::map<size_t, std::vector<uint8_t>>& patches, size_t cut = 0)
    {
        std::vector<char> bytes = Bytes(from);
        for (const auto& [at, value] : patches)
            for (size_t i = 0; i < value.size(); ++i)
                bytes.at(at + i) = static_cast<char>(value[i]);
        if (cut)
            bytes.resize(cut);
        std::string to = (std::filesystem::current_path() / name).string();
        std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return to;
    }

    static std::vector<char> Bytes(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The output of a binutils tool on a file, line by line.
    static std::vector<std::string> Tool(const std::string& tool, const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{"mips-linux-gnu-" + tool};
        argv.insert(argv.end(), args.begin(), args.end());
        oracle::ProcessResult r = oracle::RunProcess(argv);
        EXPECT_EQ(r.exitStatus, 0) << tool;
        std::vector<std::string> lines;
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    struct SectionPlace {
        size_t index;
        uint32_t address;
        size_t offset;
    };
    // A section's index, address and file offset (readelf -S).
    static SectionPlace Section(const std::string& file, const std::string& name)
    {
        for (const std::string& line : Tool("readelf", {"-SW", file})) {
            size_t open = line.find('['), close = line.find(']');
            if (open == std::string::npos || close == std::string::npos)
                continue;
            std::istringstream in(line.substr(close + 1));
            std::string section, type, address, offset;
            if ((in >> section >> type >> address >> offset) && section == name)
                return {std::stoul(line.substr(open + 1, close - open - 1)),
                        static_cast<uint32_t>(std::stoul(address, nullptr, 16)), std::stoul(offset, nullptr, 16)};
        }
        ADD_FAILURE() << name << " not in " << file;
        return {0, 0, 0};
    }

    // The file offset of a field of the section header of `name`.
    static size_t SectionHeaderField(const std::string& file, const std::string& name, size_t field)
    {
        const std::vector<char> b = Bytes(file);
        auto word = [&](size_t at) {
            return uint32_t(uint8_t(b.at(at))) << 24 | uint32_t(uint8_t(b.at(at + 1))) << 16 |
                uint32_t(uint8_t(b.at(at + 2))) << 8 | uint8_t(b.at(at + 3));
        };
        return word(32) + 40 * Section(file, name).index + field;
    }

    // The file offset of the symbol-table entry of `name`.
    static size_t SymbolEntry(const std::string& file, const std::string& name)
    {
        for (const std::string& line : Tool("readelf", {"-sW", file})) {
            std::istringstream in(line);
            std::string index, value, size, type, bind, visibility, section, symbol;
            if ((in >> index >> value >> size >> type >> bind >> visibility >> section >> symbol) && symbol == name)
                return Section(file, ".symtab").offset + 16 * std::stoul(index);
        }
        ADD_FAILURE() << name << " not in the symbol table of " << file;
        return 0;
    }

    // What nm says the file defines globally: name and address.
    static std::map<std::string, uint32_t> DefinedGlobals(const std::string& file)
    {
        std::map<std::string, uint32_t> symbols;
        for (const std::string& line : Tool("nm", {file})) {
            std::istringstream in(line);
            std::string address, type, name;
            if ((in >> address >> type >> name) && std::isupper(static_cast<unsigned char>(type[0])) && type != "U")
                symbols[name] = static_cast<uint32_t>(std::stoull(address, nullptr, 16));
        }
        return symbols;
    }
};
