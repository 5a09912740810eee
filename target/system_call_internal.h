// Shared between the system-call service's files.
#pragma once

#include <cstdint>

#include "engine/interpreter.h"
#include "target/memory_layer.h"
#include "target/system_call.h"

// A call's failed target accesses answer the target, not the user: the map
// error and the error word of the run come back when the call is done.
class SavedAccessErrors {
public:
    SavedAccessErrors()
        : mapError_(MemoryMapError)
        , error_(EngineErrorWord)
    {
        MemoryMapError = 0;
        EngineErrorWord = 0;
    }
    ~SavedAccessErrors()
    {
        MemoryMapError = mapError_;
        EngineErrorWord = error_;
    }
    SavedAccessErrors(const SavedAccessErrors&) = delete;
    SavedAccessErrors& operator=(const SavedAccessErrors&) = delete;

    // A target access since the start failed.
    static bool Failed() { return MemoryMapError != 0 || EngineErrorWord != 0; }

private:
    uint16_t mapError_, error_;
};

// The NUL-terminated text at `address` through the memory layer, at most
// kTargetTextSize - 1 bytes; its length, or -1 when it is longer or cannot
// be read. `text` holds kTargetTextSize bytes; what was read stays there,
// NUL-terminated. Called inside a SavedAccessErrors scope.
int ReadTargetText(uint32_t address, char* text);
