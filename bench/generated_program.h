// A generated C program of many functions, each with locals, a structure
// global of its own and a dozen lines, built with the cross gcc as a user
// builds a large program: what the load benchmarks read.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/child_exec.h"

// Functions first to last in one source file; the first file also holds
// main.
inline void WriteGeneratedProgram(const std::string& path, int first, int last)
{
    std::ofstream out(path);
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

// The program of `functions` functions in `files` source files of equal
// share, in the work directory, written and built there unless a build of
// it is there already: its ELF file's path, empty when it could not be
// built.
inline std::string BuildGeneratedProgram(const std::string& work, int functions, int files = 1)
{
    const std::string stem =
        work + "/big-" + std::to_string(functions) + (files > 1 ? "x" + std::to_string(files) : "");
    const std::string program = stem + ".elf";
    if (access(program.c_str(), R_OK) != 0) {
        std::vector<std::string> sources;
        for (int n = 0; n < files; ++n) {
            sources.push_back(stem + (files > 1 ? "-" + std::to_string(n) : "") + ".c");
            WriteGeneratedProgram(sources.back(), functions * n / files + 1, functions * (n + 1) / files);
        }
        if (RunChild(GeneratedProgramBuild(sources, program), false).status != 0)
            return "";
    }
    return program;
}
