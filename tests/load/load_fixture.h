// A running engine (GCC tool chain, -XG) that loads the test programs the
// cross compiler built, with what binutils say of the same files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/interpreter_fixture.h"
#include "engine/options.h"
#include "oracle/host_process.h"

class LoadSession : public EngineSession {
protected:
    void SetUp() override
    {
        ProgramFileName[0] = 0;   // as after a start without a program
        ui_.Start("-XG");
    }

    static std::string TestProgram(const std::string& variant)
    {
        return oracle::BuildDir() + "/tests/load/program-" + variant + ".elf";
    }
    static std::string Dry() { return oracle::BuildDir() + "/demo/dry"; }

    // A copy of the file with bytes replaced, in the working directory.
    static std::string Patched(const std::string& from, const std::string& to,
                               const std::map<size_t, std::vector<uint8_t>>& patches, size_t cut = 0)
    {
        std::vector<char> bytes = Bytes(from);
        for (const auto& [at, value] : patches)
            for (size_t i = 0; i < value.size(); ++i)
                bytes.at(at + i) = static_cast<char>(value[i]);
        if (cut)
            bytes.resize(cut);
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

    // A section's file offset (readelf -S).
    static size_t SectionOffset(const std::string& file, const std::string& name)
    {
        for (const std::string& line : Tool("readelf", {"-SW", file})) {
            std::istringstream in(line.substr(line.find(']') + 1));
            std::string section, type, address, offset;
            if (line.find(']') != std::string::npos && (in >> section >> type >> address >> offset) &&
                section == name)
                return std::stoul(offset, nullptr, 16);
        }
        ADD_FAILURE() << name << " not in " << file;
        return 0;
    }
};
