// Reading the type-table file into the store's type table and name pool.
#include "program/type_table_file.h"

#include <cstring>

#include "engine/strfuncs.h"
#include "program/debug_store.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "program/types.h"

uint32_t TypeTableFileLimit;

namespace {

// Name-pool pages 0 and 1 are the program's own; the file holds the others.
constexpr uint32_t kFirstFilePoolPage = 2;

struct TypeTableHeader {
    uint16_t typeFill;
    uint16_t typePages;
    uint16_t typesPerPage;
    uint32_t typeCount;
    uint16_t poolFill;
    uint16_t poolPages;
};

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

TypeTableHeader ParseHeader(const uint8_t* h)
{
    uint32_t count = h[6] | h[7] << 8 | h[8] << 16 | static_cast<uint32_t>(h[9]) << 24;
    return {U16At(h), U16At(h + 2), U16At(h + 4), count, U16At(h + 10), U16At(h + 12)};
}

// 0, or the load result that the header calls for.
int CheckHeader(const TypeTableHeader& h)
{
    if (h.typesPerPage != kTypesPerPage || h.typeFill > kPageSize || h.poolFill > kPageSize ||
        h.typeCount > uint32_t{h.typePages} * kTypesPerPage)
        return 2;
    if (h.typePages > TypeTablePages.capacity || h.poolPages > NamePoolPages.capacity)
        return 3;
    return 0;
}

int ReadPage(int32_t handle, PageTable& table, uint32_t index)
{
    void* page = AllocPage();
    if (!page)
        return 3;
    if (FileRead(handle, page, kPageSize) != static_cast<int32_t>(kPageSize))
        return 2;
    table.pages[index] = static_cast<uint8_t*>(page);
    table.used = index + 1;
    return 0;
}

int ReadPages(int32_t handle, const TypeTableHeader& h)
{
    TypeTablePages.used = 0;
    for (uint32_t i = 0; i < h.typePages; ++i)
        if (int result = ReadPage(handle, TypeTablePages, i))
            return result;
    TypeTablePages.fill = h.typeFill;
    TypeTablePages.perPage = h.typesPerPage;
    TypeTablePages.count = h.typeCount;
    TypeTableFileLimit = h.typeCount + kFirstDescriptorType;
    if (h.poolPages <= kFirstFilePoolPage)
        return 0;
    while (NamePoolPages.used < kFirstFilePoolPage)
        if (!OpenTablePage(NamePoolPages, false))
            return 3;
    NamePoolPages.used = kFirstFilePoolPage;
    for (uint32_t i = kFirstFilePoolPage; i < h.poolPages; ++i)
        if (int result = ReadPage(handle, NamePoolPages, i))
            return result;
    NamePoolPages.fill = h.poolFill;
    return 0;
}

// A type slot of the file: empty, or a descriptor on one of the file's pool
// pages that holds every item the type code reads, its tag name included.
bool SlotIsSound(NameHandle handle)
{
    if (handle == 0)
        return true;
    if (IsPackedHandle(handle) || (handle >> 16) < kFirstFilePoolPage || !PoolEntryFits(handle))
        return false;
    uint32_t length;
    const uint8_t* d = ReadLengthPrefix(GetNamePoolPointer(handle), &length);
    NameHandle tag;
    if (!DescriptorFits(d, length))
        return false;
    return !TypedefTagName(d, length, &tag) || tag == 0 || IsPackedHandle(tag) || PoolEntryFits(tag);
}

// Every slot of the pages read, also those past the type count.
bool TypesAreSound()
{
    for (uint32_t page = 0; page < TypeTablePages.used; ++page) {
        const auto* slots = TypeTablePages.pages[page];
        for (uint32_t i = 0; i < kTypesPerPage; ++i) {
            NameHandle handle;
            std::memcpy(&handle, slots + i * sizeof handle, sizeof handle);
            if (!SlotIsSound(handle))
                return false;
        }
    }
    return true;
}

}   // namespace

bool TypeTableFilePath(const char* programFileName, char* path, uint32_t size)
{
    const char* directory = GetEnvVar("GCC_ELF_TBL");
    if (directory)
        return JoinPath(path, size, directory, kTypeTableFileName);
    const std::size_t n = static_cast<std::size_t>(BaseName(programFileName) - programFileName);
    if (n + std::strlen(kTypeTableFileName) >= size)
        return false;
    std::memcpy(path, programFileName, n);
    std::strcpy(path + n, kTypeTableFileName);
    return true;
}

int LoadTypeTableFile(const char* programFileName)
{
    char path[kDirectorySize];
    if (!TypeTableFilePath(programFileName, path, sizeof path))
        return -1;
    int32_t handle = FileOpen(path, kFileRead);
    if (handle == -1)
        return -1;
    // The file is read into a freshly emptied store; a file that cannot be
    // used leaves it empty again.
    PageTable types = TypeTablePages;
    PageTable pool = NamePoolPages;
    uint32_t limit = TypeTableFileLimit;
    uint8_t header[kTypeTableHeaderSize];
    int result = 2;
    if (FileRead(handle, header, sizeof header) == static_cast<int32_t>(sizeof header)) {
        TypeTableHeader h = ParseHeader(header);
        result = CheckHeader(h);
        if (result == 0)
            result = ReadPages(handle, h);
        if (result == 0 && !TypesAreSound())
            result = 2;
    }
    FileClose(handle);
    if (result != 0) {
        TypeTablePages = types;
        NamePoolPages = pool;
        TypeTableFileLimit = limit;
    }
    return result;
}
