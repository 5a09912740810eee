// Handing a program file to its reader: the four handles on the file, the
// kind test, and the reads that count the progress and stop on a cancel.
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/coff_reader.h"
#include "program/debug_store.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "target/memory_layer.h"
#include "target/registers.h"

int32_t LoaderFileHandles[kLoaderHandleCount];

namespace {

void CloseLoaderHandles(int count)
{
    for (int i = 0; i < count; ++i)
        FileClose(LoaderFileHandles[i]);
}

void CountProgress(uint32_t count)
{
    LoadBytesDone += static_cast<int32_t>(count);
    if (LoadBytesTotal <= LoadBytesDone)
        return;
    int percent = LoadBytesTotal < 100 ? LoadBytesDone * 100 / LoadBytesTotal : LoadBytesDone / (LoadBytesTotal / 100);
    UpdateLoadProgress(percent);
}

// A COFF file, or with the GCC tool chain an ECOFF one: its headers, its
// sections into target memory, on a full load its symbol table, and the
// PC at __start.
int16_t LoadCoffFile(int withSymbols)
{
    const bool ecoff = ToolchainKind == kToolchainGcc;
    int16_t result = CoffReadFileHeader();
    if (result == kLoaded)
        result = ecoff ? EcoffReadHeaders() : CoffReadAoutHeader();
    for (uint16_t i = 0; result == kLoaded && i < CoffSectionCount(); ++i)
        result = CoffLoadSection();
    if (result == kLoaded && withSymbols) {
        result = ecoff ? EcoffReadSymbols() : CoffReadSymbols();
        SortSymbolsByAddress();
    }
    // A full store keeps the program as written: it still starts at its
    // entry.
    uint32_t start;
    if ((result == kLoaded || result == kLoadStoreFull) && GetSymbolAddress("__start", &start))
        RegisterCache.low[kRowPc] = start;
    return result;
}

}   // namespace

int16_t LoadObjectFile(const char* name, int withSymbols)
{
    for (int i = 0; i < kLoaderHandleCount; ++i) {
        LoaderFileHandles[i] = FileOpen(name, kFileRead);
        if (LoaderFileHandles[i] == -1) {
            CloseLoaderHandles(i);
            return kLoadCannotOpen;
        }
    }
    LoadBytesDone = 0;
    LoadBytesTotal = FileSeek(LoaderFileHandles[kHeaderHandle], 0, 2);
    FileSeek(LoaderFileHandles[kHeaderHandle], 0, 0);

    uint8_t kind[4] = {};
    if (LoaderRead(kKindHandle, kind, sizeof kind) == sizeof kind && kind[1] == 'E' && kind[2] == 'L' && kind[3] == 'F')
        return ElfLoad(name, withSymbols ? kElfWithSymbols : 0);

    DebugFormatKind = 0;
    CloseSourceFiles();
    int16_t result = LoadCoffFile(withSymbols);
    CloseLoaderHandles(kLoaderHandleCount);
    return result;
}

int32_t LoaderRead(int handle, void* buffer, uint32_t count)
{
    if (TransferCancelFlag)
        return 0;
    int32_t got = FileRead(LoaderFileHandles[handle], buffer, count);
    if (handle == kStringHandle || handle == kContentHandle)
        CountProgress(count);
    return got;
}

bool LoaderReadAll(int handle, void* buffer, uint32_t count)
{
    return LoaderRead(handle, buffer, count) == static_cast<int32_t>(count);
}

void LoaderSeek(int handle, uint32_t base, uint32_t offset)
{
    FileSeek(LoaderFileHandles[handle], static_cast<int32_t>(base + offset), 0);
}
