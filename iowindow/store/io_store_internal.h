// The store's page tables, shared by its records and its page swap.
#pragma once

#include <cstdint>

#include "iowindow/store/io_store.h"

struct IoPageTables {
    uint8_t* entries[kIoPageSlots];
    uint8_t* fields[kIoPageSlots];
    uint8_t* values[kIoPageSlots];
    uint8_t* strings[kIoPageSlots];
};
extern IoPageTables IoPages;

// Every slot empty (the pool took the pages back); the texts' state stays.
void IoForgetPages();
// Every slot empty, no texts, no tree: a swap failed or the pool was reset
// unseen.
void IoDropStore();
// The pages in the slots belong to the pool as it is now (after the swap).
void IoPagesTakenNow();
