// The number of the definition file's entry of the given name, for the I/O
// window's tests; 0, and a failure, when there is none.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "iowindow/store/io_store.h"

inline uint16_t EntryNamed(const char* name)
{
    for (uint16_t n = 1; n <= IoHighestEntry(); ++n) {
        char text[kIoStringCopySize];
        if (const IoDefEntry* entry = IoDefEntryById(n)) {
            IoDefGetString(entry->name, text);
            if (std::strcmp(text, name) == 0)
                return n;
        }
    }
    ADD_FAILURE() << name;
    return 0;
}
