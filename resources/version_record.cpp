#include "resources/version_record.h"

namespace {

// Japanese, code page 932: the language the program's texts are written in.
constexpr uint16_t kLanguageJapanese = 0x0411;
constexpr uint16_t kCodePageShiftJis = 932;

const VersionRecordText kProgramTexts[] = {
    {"CompanyName", "The VELDRIN developers"},
    {"FileDescription", "VR4120 source-level debugger"},
    {"FileVersion", "1.00"},
    {"InternalName", "RVDVR4120T"},
    {"LegalCopyright", "Copyright (C) 2026 The VELDRIN developers"},
    {"OriginalFilename", "rvdvr4120t"},
    {"ProductName", "VELDRIN-VR4120-TK"},
    {"ProductVersion", "1.00"},
};

}   // namespace

const VersionRecord ProgramVersionRecord = {kLanguageJapanese, kCodePageShiftJis, kProgramTexts,
                                            sizeof kProgramTexts / sizeof kProgramTexts[0]};
