// The copy file of ">": a 100,000-line listing printed by the engine, once
// with the console alone and once copied to a file by ">", in the same run;
// the ratio of the two times is what the copy costs (the goal: under 1.2).
//
// Usage: bench_copy_file_speed <work directory>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/ui_double.h"

namespace {

// Five nested REPEAT{ of ten words: 100,000 PRINTF lines, echo off.
constexpr const char* kListingMacro[] = {
    "{LISTING",
    "SALL",
    "REPEAT{0,1,2,3,4,5,6,7,8,9",
    "REPEAT{0,1,2,3,4,5,6,7,8,9",
    "REPEAT{0,1,2,3,4,5,6,7,8,9",
    "REPEAT{0,1,2,3,4,5,6,7,8,9",
    "REPEAT{0,1,2,3,4,5,6,7,8,9",
    "PRINTF 'a line of the listing as long as a memory dump line is\\n'",
    "}",
    "}",
    "}",
    "}",
    "}",
    "LALL",
    "}",
};

double TimedListing(UiDouble& ui)
{
    auto start = std::chrono::steady_clock::now();
    ui.TypeLine("LISTING");
    while (!ui.IsWaitingForKey())   // more resumes than one line takes
        ui.RunUntilKeyWait();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}   // namespace

int main(int argc, char** argv)
{
    const std::string work = argc > 1 ? argv[1] : std::filesystem::current_path().string();
    const std::string copy = work + "/listing.txt";
    UiDouble ui;
    ui.Start("-XG");
    for (const char* line : kListingMacro)
        ui.TypeLine(line);
    TimedListing(ui);   // warms the screen and the macro table
    const double plain = TimedListing(ui);
    ui.TypeLine("> " + copy);
    const double copied = TimedListing(ui);
    ui.TypeLine(">");
    const auto bytes = std::filesystem::file_size(copy);
    ui.Quit();
    std::printf("listing of 100,000 lines, console only:   %8.3f s\n", plain);
    std::printf("the same copied to a file (%ju bytes): %8.3f s\n", static_cast<uintmax_t>(bytes), copied);
    std::printf("ratio copied / console only:              %8.2f (goal: below 1.20)\n", copied / plain);
    return 0;
}
