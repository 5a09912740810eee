// Shared between the plug-in bridge's files.
#pragma once

#include <cstdint>

#include "target/plugin_interface.h"

// True on the thread that loaded the library (the interface's).
bool OnPluginThread();
// True while NolNtcStsChg runs.
bool InPluginNotice();

// The callbacks that act at once, on the caller's stack.
int PluginReadMemory(uint32_t address, uint32_t count, uint16_t* countRead, void* buffer);
int PluginWriteMemory(uint32_t address, uint32_t count, const void* buffer, uint16_t* countWritten);
int PluginReadRegister(uint16_t number, uint32_t* value);
int PluginWriteRegister(uint16_t number, uint32_t value);
int PluginSymbolToAddress(const char* name, uint32_t* address);
int PluginAddressToSymbol(uint32_t address, char* name, uint32_t* offset);
int PluginSourceLocation(uint32_t address, char* file, char* function, uint16_t* line);
