// The type-table file beside a program, read into the store before the
// program's own symbols when the program is loaded.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/fuzz_engine.h"
#include "program/type_table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string program = [] {
        std::string to = fuzz::WorkDirectory() + "program.elf";
        std::filesystem::copy_file(FUZZ_PROGRAM, to, std::filesystem::copy_options::overwrite_existing);
        return to;
    }();
    fuzz::StartEngine("-XG");
    fuzz::WriteInput(kTypeTableFileName, data, size);
    fuzz::TypeLine("L " + program);
    return 0;
}
