// The data windows of the first paint, by kind. Each is a line-list window
// that its own class fills once those windows are built; the memo window is
// an editor.
#pragma once

#include <cstdint>

#include "shell/subwindow.h"

template <uint16_t WindowKindOf> class TDataWindow : public TSubWindow {
public:
    TDataWindow(QMdiArea* parent, const char* title)
        : TSubWindow(parent, title, WindowKindOf)
    {
    }
};

#include "shell/backtrace_window.h"
#include "shell/break_window.h"
#include "shell/history_window.h"
#include "shell/local_window.h"
#include "shell/register_window.h"
#include "shell/stack_window.h"
#include "shell/watch_window.h"
// The I/O register window comes from its own library (iowindow/), which
// sits on the shell and installs its constructor here; until then the kind
// is a plain line-list window.
using IoWindowConstructor = TSubWindow* (*)(QMdiArea* parent, const char* title);
extern IoWindowConstructor ConstructIoWindow;

#include "shell/memory_window.h"

#include "shell/memo_window.h"
