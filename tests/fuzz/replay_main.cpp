// Replays the inputs of the folders given (a fuzz target's regressions and
// seeds) through the target's own entry, as the fuzzer ran them; each input is named
// before it runs, so that a crash shows which one. All are read first: the
// first input confines the process to the files the targets use.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code missing;
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[i], missing))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    std::vector<std::vector<uint8_t>> contents;
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::printf("replay %s\n", inputs[i].string().c_str());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(contents[i].data(), contents[i].size());
    }
    // A replay with nothing to replay has tested nothing: its folders are
    // missing or empty.
    if (inputs.empty()) {
        std::fprintf(stderr, "no input to replay: the folders are missing or empty\n");
        return 1;
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
