// A generated C program of many functions, each with locals, a structure
// global of its own and a dozen lines, built with the cross gcc as a user
// builds a large program: what the load benchmarks read.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_exec.h"

// The source of functions first to last in one file; the first file also
// holds main.
inline std::string GeneratedSource(int first, int last)
{
    std::ostringstream out;
    for (int i = first; i <= last; ++i) {
        out << "struct r" << i << " { int a; int b; short c; char d[8]; };\n"
            << "struct r" << i << " g" << i << ";\n"
            << "int f" << i << "(int x)\n{\n"
            << "\tint i = x + " << i << ";\n"
            << "\tint j = i * 3;\n"
            << "\tstruct r" << i << " *p = &g" << i << ";\n"
            << "\tp->a = i;\n\tp->b = j;\n\tp->c = (short)(i - j);\n\tp->d[0] = (char)i;\n"
            << "\tif (i > j)\n\t\tj = i;\n\treturn p->a + j;\n}\n";
    }
    if (first == 1)
        out << "int main(void)\n{\n\treturn f1(1);\n}\n";
    return out.str();
}

// The compiler's command line for the sources into `program`.
inline std::vector<std::string> GeneratedProgramBuild(const std::vector<std::string>& sources,
                                                      const std::string& program)
{
    std::vector<std::string> command = {"mips-linux-gnu-gcc",
                                        "-EB",
                                        "-mno-abicalls",
                                        "-fno-pic",
                                        "-ffreestanding",
                                        "-nostdlib",
                                        "-mabi=32",
                                        "-march=vr4120",
                                        "-O1",
                                        "-G",
                                        "0",
                                        "-gdwarf-2",
                                        "-static",
                                        "-no-pie",
                                        "-Wl,-Ttext=0x80000000",
                                        "-Wl,-e,main"};
    command.insert(command.end(), sources.begin(), sources.end());
    command.insert(command.end(), {"-o", program});
    return command;
}

// The whole text of a file; empty when it cannot be read.
inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a build's stamp holds: a digest of its sources' texts and its
// command line.
inline std::string BuildDigest(const std::vector<std::string>& texts, const std::vector<std::string>& command)
{
    std::string recipe;
    for (const std::string& text : texts)
        recipe += text;
    for (const std::string& word : command)
        recipe += '\0' + word;
    return std::to_string(std::hash<std::string>{}(recipe)) + "\n";
}

// The program of `functions` functions in `files` source files of equal
// share, in the folder: its ELF file's path, empty when it could not be
// built. A build there before is used again while its stamp (a digest of
// the sources and the command line) is the same, so the folder is a cache
// that follows changes of the generator and of the compiler's flags.
inline std::string BuildGeneratedProgram(const std::string& folder, int functions, int files = 1)
{
    const std::string stem =
        folder + "/big-" + std::to_string(functions) + (files > 1 ? "x" + std::to_string(files) : "");
    const std::string program = stem + ".elf", stamp = stem + ".stamp";
    std::vector<std::string> sources, texts;
    for (int n = 0; n < files; ++n) {
        sources.push_back(stem + (files > 1 ? "-" + std::to_string(n) : "") + ".c");
        texts.push_back(GeneratedSource(functions * n / files + 1, functions * (n + 1) / files));
    }
    const std::vector<std::string> command = GeneratedProgramBuild(sources, program);
    const std::string digest = BuildDigest(texts, command);
    if (access(program.c_str(), R_OK) == 0 && FileText(stamp) == digest)
        return program;
    std::remove(stamp.c_str());
    for (std::size_t n = 0; n < sources.size(); ++n)
        std::ofstream(sources[n], std::ios::binary) << texts[n];
    if (RunChild(command, false).status != 0)
        return "";
    std::ofstream(stamp, std::ios::binary) << digest;
    return program;
}
