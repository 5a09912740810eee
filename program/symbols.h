// Global symbols: records in load order, a name hash of 8192 buckets and an
// address index kept in address order.
#pragma once

#include <cstdint>

#include "program/debug_store.h"
#include "program/name_pool.h"

struct GlobalSymbol {
    uint32_t address;
    uint32_t type;     // TypeId; kDeletedSymbol for a deleted symbol
    NameHandle name;   // pooled, with its NUL
    uint32_t next;     // number + 1 of the next symbol in the hash chain
};

constexpr uint32_t kSymbolsPerPage = 1260;
constexpr uint32_t kIndexSlotsPerPage = 8192;
constexpr uint32_t kHashBuckets = 8192;
constexpr uint32_t kDeletedSymbol = 0xFFFFFFFF;

// Index state word.
constexpr uint16_t kIndexInOrder = 0;
constexpr uint16_t kIndexUnsorted = 1;
constexpr uint16_t kIndexBoundsStale = 0x100;

extern uint32_t LowestSymbolAddress;    // 0xFFFFFFFF when none
extern uint32_t HighestSymbolAddress;   // of a live symbol, 0 when none
extern uint16_t SymbolIndexState;
extern uint16_t CaseSensitiveNames;   // 1: names compare case-sensitively
extern uint16_t PlainSymbolNames;     // set by the ELF loader: no underscore rules

inline uint32_t SymbolCount() { return SymbolPages.count; }
GlobalSymbol* GetSymbolRecord(uint32_t n);   // 0-based symbol number
uint32_t* AddressIndexSlot(uint32_t i);
GlobalSymbol* SymbolByAddressIndex(uint32_t i);   // symbol at index position i
uint32_t* SymbolHashBucket(uint32_t b);

// The hash of a name, ignoring '_', '@' and letter case.
uint16_t SymbolNameHash(const char* name);
// True when equal after upper-casing both, unless CaseSensitiveNames is 1.
bool SymbolNamesEqual(const char* a, const char* b);

int AddGlobalSymbol(const char* name, uint32_t address, uint32_t type);   // 0, 1 full
int AddSymbolSorted(const char* name, uint32_t address, uint32_t type);   // 0, 1 full
int DeleteSymbol(const char* name);                                       // 0 deleted, 1 no such symbol
void SortSymbolsByAddress();
// Modes: 0 with or without the compiler's underscores, 1 the underscored
// form of the query, 2 exact. Returns the symbol number + 1, or 0.
uint32_t FindSymbolByName(const char* query, uint16_t mode);
int GetSymbolAddress(const char* name, uint32_t* address);
int GetSymbolAddressPlain(const char* name, uint32_t* address);
uint32_t FindSymbolIndexByAddr(uint32_t address);   // 1-based position, 0 none
const char* SymbolNameAt(uint32_t address, uint16_t allowOffset);
// The name, a signed hexadecimal offset and, with withLocation, the file, line
// and address in front, highlighted for the console; in CommandBuffer.
char* SymbolText(NameHandle name, int32_t offset, uint16_t withLocation, uint32_t address);
char* SymbolTextOf(const char* name, int32_t offset, uint16_t withLocation, uint32_t address);
// The same with the line of lineAddress in the location: a caller's frame
// shows the address it returns to and the line of its call.
char* SymbolTextWithLineOf(const char* name, int32_t offset, uint16_t withLocation, uint32_t address,
                           uint32_t lineAddress);
const char* BaseName(const char* path);

// Empties the symbol tables (the store reset).
void ResetSymbolTables();
