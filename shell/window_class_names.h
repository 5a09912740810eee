// The window-class names that the data windows report from GetClassName;
// they also become the windows' object names.
#pragma once

constexpr const char* kSubWindowClassName = "TSubWindow";
constexpr const char* kMemoryWindowClassName = "MemoryWindow";
constexpr const char* kLocalWindowClassName = "LocalWindow";
constexpr const char* kWatchWindowClassName = "WatchWindow";
constexpr const char* kBreakWindowClassName = "BreakWindow";
constexpr const char* kBtraceWindowClassName = "BtraceWindow";
constexpr const char* kStackWindowClassName = "StackWindow";
constexpr const char* kRegWindowClassName = "RegWindow";
constexpr const char* kInsWindowClassName = "InsWindow";
constexpr const char* kHistoryWindowClassName = "HistoryWindow";
