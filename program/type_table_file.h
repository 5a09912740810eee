// The type-table file "__elfcom.elf": a prepared type table with its
// name-pool pages, read before the symbols of an ELF program.
#pragma once

#include <cstdint>

constexpr uint32_t kTypeTableHeaderSize = 256;
constexpr const char* kTypeTableFileName = "__elfcom.elf";

// The highest TypeId + 1 that a reference to a file type may use.
extern uint32_t TypeTableFileLimit;

// 0 loaded, -1 no such file, 2 a page could not be read (or the file does
// not fit this store), 3 no page for it in the store.
int LoadTypeTableFile(const char* programFileName);
// The file's path for a program file; false when it does not fit.
bool TypeTableFilePath(const char* programFileName, char* path, uint32_t size);
