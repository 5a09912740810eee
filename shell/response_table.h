// Command ids reach their handlers through response tables: each window
// class has a table of (command id, Cm handler, Ce enabler) and its Find
// searches its own table first, then its base class's.
#pragma once

#include <cstddef>
#include <cstdint>

// One command lookup: either run the command or ask whether it is enabled.
struct CommandEvent {
    enum Kind { Execute, Enable };
    uint16_t Id;
    Kind Request;
    bool Enabled = true;    // the enabler's answer for Enable
    bool Checked = false;   // and its check mark
};

template <class Window> struct ResponseEntry {
    uint16_t Id;
    void (Window::*Command)();                   // Cm...: may be null for an enabler-only row
    bool (Window::*Enabler)() const;             // Ce...: null = always enabled
    bool (Window::*Checker)() const = nullptr;   // the item's check mark
};

// Serves the event from one class's table; false when the id is not there
// (or the row has nothing for this kind of request), so the caller goes on
// with its base class.
template <class Window, std::size_t N>
bool SearchResponseTable(Window& window, const ResponseEntry<Window> (&table)[N], CommandEvent& event)
{
    for (const ResponseEntry<Window>& entry : table) {
        if (entry.Id != event.Id)
            continue;
        if (event.Request == CommandEvent::Enable) {
            event.Enabled = entry.Enabler == nullptr || (window.*entry.Enabler)();
            event.Checked = entry.Checker != nullptr && (window.*entry.Checker)();
            return true;
        }
        if (entry.Command == nullptr)
            return false;
        (window.*entry.Command)();
        return true;
    }
    return false;
}
