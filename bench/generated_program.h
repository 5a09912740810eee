// A generated C program of many functions, each with locals, a structure
// global of its own and a dozen lines, built with the cross gcc as a user
// builds a large program: what the load benchmarks read.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/child_exec.h"

inline void WriteGeneratedProgram(const std::string& path, int functions)
{
    std::ofstream out(path);
    for (int i = 1; i <= functions; ++i) {
        out << "struct r" << i << " { int a; int b; short c; char d[8]; };\n"
            << "struct r" << i << " g" << i << ";\n"
            << "int f" << i << "(int x)\n{\n"
            << "\tint i = x + " << i << ";\n"
            << "\tint j = i * 3;\n"
            << "\tstruct r" << i << " *p = &g" << i << ";\n"
            << "\tp->a = i;\n\tp->b = j;\n\tp->c = (short)(i - j);\n\tp->d[0] = (char)i;\n"
            << "\tif (i > j)\n\t\tj = i;\n\treturn p->a + j;\n}\n";
    }
    out << "int main(void)\n{\n\treturn f1(1);\n}\n";
}

// The compiler's command line for `source` into `program`.
inline std::vector<std::string> GeneratedProgramBuild(const std::string& source, const std::string& program)
{
    return {"mips-linux-gnu-gcc",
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
            "-Wl,-e,main",
            source,
            "-o",
            program};
}

// The program of `functions` functions in the work directory, written and
// built there unless a build of it is there already: its ELF file's path,
// empty when it could not be built.
inline std::string BuildGeneratedProgram(const std::string& work, int functions)
{
    const std::string stem = work + "/big-" + std::to_string(functions);
    const std::string source = stem + ".c", program = stem + ".elf";
    if (access(program.c_str(), R_OK) != 0) {
        WriteGeneratedProgram(source, functions);
        if (RunChild(GeneratedProgramBuild(source, program), false).status != 0)
            return "";
    }
    return program;
}
