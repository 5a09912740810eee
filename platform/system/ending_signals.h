// Paths that go when the process is ended by a signal (SIGTERM, SIGHUP,
// SIGINT: a kill, a closed terminal, Ctrl+C), which would otherwise leave
// them behind. The handler only removes what was registered, then ends the
// process as the signal would have. A signal the process ignores (nohup)
// stays ignored.
#pragma once

// Registers a file or an empty folder (its files registered before it);
// at most a few paths, each shorter than 256 bytes, others are refused
// (false).
bool RemoveOnEndingSignal(const char* path);
