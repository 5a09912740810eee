// The debugger's own icons: the application's (100) and one per window kind
// (0x1000 + kind), from the resource file.
#pragma once

#include <QIcon>
#include <cstdint>

constexpr uint16_t kApplicationIconId = 100;
constexpr uint16_t kWindowIconBase = 0x1000;

// The icon with the resource id; an empty icon when there is none.
QIcon DebuggerIcon(uint16_t id);
