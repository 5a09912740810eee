// Source-module records: naming, creating, reopening and finding modules.
#include "program/modules.h"

#include <cstring>

#include "engine/options.h"
#include "engine/strfuncs.h"
#include "platform/system/shift_jis.h"
#include "program/debug_store.h"
#include "program/line_builder.h"
#include "program/source_files.h"
#include "program/symbols.h"

// Set by CreateModule and by each successful FindModule.
uint32_t CurrentModule;
uint16_t ModulesPending;
char ProgramDriveLetter;
uint16_t ModuleFoundByExtension;

namespace {

// Upper-cases single-byte letters; both bytes of a double-byte character
// stay as they are.
void UpperCaseName(char* name)
{
    // A lead byte with a byte after it skips both bytes, so a trail byte in the a-z range stays as
    // it is.
    for (auto* p = reinterpret_cast<uint8_t*>(name); *p; ++p) {
        if (IsShiftJisLeadByte(*p) && p[1])
            ++p;
        else if (*p >= 'a' && *p <= 'z')
            *p -= 0x20;
    }
}

bool HasDrive(const char* name) { return name[0] && name[1] == ':'; }

bool IsAbsolute(const char* name) { return name[0] == '/' || name[0] == '\\' || HasDrive(name); }

void BuildModuleName(char* out, const char* file, const char* directory)
{
    out[0] = 0;
    // A full path is built only with BaseNameMode set, a directory given and a relative file.
    // Otherwise the name is the file as given when BaseNameMode is set, else its base name.
    if (!BaseNameMode || !directory || !directory[0] || IsAbsolute(file)) {
        StrCopyLen(out, BaseNameMode ? file : BaseName(file), kModuleNameSize);
        return;
    }
    // Example: directory /src/app, file main.c and drive C give C:\src\app\main.c. Only the
    // directory's slashes are turned, and each step is cut at kModuleNameSize.
    if (!HasDrive(directory) && ProgramDriveLetter) {
        const char drive[3] = {ProgramDriveLetter, ':', 0};
        StrCat(out, drive, kModuleNameSize);
    }
    std::size_t at = std::strlen(out);
    StrCat(out, directory, kModuleNameSize);
    for (char* p = out + at; *p; ++p)
        if (*p == '/')
            *p = '\\';
    std::size_t n = std::strlen(out);
    if (n && out[n - 1] != '\\')
        StrCat(out, "\\", kModuleNameSize);
    StrCat(out, file, kModuleNameSize);
}

bool CreateModule(const char* name)
{
    // A new page is opened when every open page is full: with 19 modules on one page, the 20th
    // needs a second.
    if (ModulePages.count >= ModulePages.used * kModulesPerPage && !OpenTablePage(ModulePages, false))
        return false;
    NameHandle handle = MakeNameHandle(name);
    // A full name pool fails the create before the count grows.
    if (handle == 0)
        return false;
    CurrentModule = ModulePages.count++;
    SourceModule* m = GetModuleRecord(CurrentModule);
    std::memset(m, 0, sizeof *m);
    m->name = handle;
    m->viewLine = 1;
    m->viewCursorColumn = 5;
    m->viewTextColumn = 5;
    if (!CodePaneFileName[0])
        StrCopyLen(CodePaneFileName, name);
    StartLineBuilder(nullptr);
    return true;
}

// Compares the upper-cased query with a stored name: 2 exact, 1 when the
// stored name continues with an extension, else 0.
int CompareModuleName(const char* query, const char* stored)
{
    auto* q = reinterpret_cast<const uint8_t*>(query);
    auto* s = reinterpret_cast<const uint8_t*>(stored);
    while (*q) {
        uint8_t c = *q;
        if (IsShiftJisLeadByte(c) && q[1]) {
            if (s[0] != q[0] || s[1] != q[1])
                return 0;
            q += 2;
            s += 2;
            continue;
        }
        if (c >= 'a' && c <= 'z')
            c -= 0x20;
        if (c != *s)
            return 0;
        ++q;
        ++s;
    }
    // Example: query main against MAIN gives 2, against MAIN.C 1, and against MAINX 0. The stored
    // name is already upper-case, so only the query's letters are raised.
    return *s == 0 ? 2 : *s == '.' ? 1 : 0;
}

}   // namespace

uint32_t ModuleCount() { return ModulePages.count; }

SourceModule* GetModuleRecord(uint32_t n)
{
    return static_cast<SourceModule*>(TableRecord(ModulePages, n, sizeof(SourceModule)));
}

int AddModule(const char* fileName, const char* compileDirectory)
{
    char name[kModuleNameSize];
    BuildModuleName(name, fileName, compileDirectory);
    UpperCaseName(name);
    SaveLineBuilder();
    // An exact match reopens that module for more lines. One found only by an added extension is
    // another file, so a new module is made.
    if (FindModule(name, 0) && !ModuleFoundByExtension) {
        StartLineBuilder(GetModuleRecord(CurrentModule));
    } else if (!CreateModule(name)) {
        return 1;
    }
    ModulesPending = 1;
    return 0;
}

SourceModule* FindModule(const char* query, uint32_t first)
{
    ModuleFoundByExtension = 0;
    // In BaseNameMode, a query without a drive is compared with the stored base names only.
    bool baseOnly = BaseNameMode && !HasDrive(query);
    uint32_t candidate = kNoNextLine;
    bool candidateHasDefault = false;
    for (uint32_t n = first; n < ModuleCount(); ++n) {
        char stored[kModuleNameSize];
        GetNameText(GetModuleRecord(n)->name, stored);
        const char* compared = baseOnly ? BaseName(stored) : stored;
        int match = CompareModuleName(query, compared);
        if (match == 2) {
            CurrentModule = n;
            return GetModuleRecord(n);
        }
        // Among extension matches the first is kept unless a later one has DefaultSourceExtension,
        // and the first with it is final. Query MAIN over MAIN.S then MAIN.C, with .C as the
        // default, finds MAIN.C.
        if (match == 1 && !candidateHasDefault) {
            // A match of 1 means compared continues with '.' right after the query's bytes, so
            // this points at the extension.
            const char* extension = compared + std::strlen(query);
            bool isDefault = DefaultSourceExtension[0] == '.' && StrICmp(extension, DefaultSourceExtension) == 0;
            if (candidate == kNoNextLine || isDefault) {
                candidate = n;
                candidateHasDefault = isDefault;
            }
        }
    }
    if (candidate == kNoNextLine)
        return nullptr;
    CurrentModule = candidate;
    ModuleFoundByExtension = 1;
    return GetModuleRecord(candidate);
}

void ResetModuleTables()
{
    // With no pages used and count 0, the next CreateModule opens a first page.
    ModulePages.used = 0;
    ModulePages.count = 0;
    ModulePages.fill = kPageSize;
    ModulePages.perPage = kModulesPerPage;
    CurrentModule = 0;
    ModulesPending = 0;
    ForgetLineBuilder();
}
