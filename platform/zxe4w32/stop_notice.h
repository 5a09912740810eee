// The stand-in's own addition to the library's interface: a function the
// run thread calls when a run it took over has stopped, so that a debugger
// can look at once rather than at its next poll. It is called on the run
// thread and must only hand the news on (post an event); the debugger
// still learns the stop by polling, as it does with an emulator.
#pragma once

namespace zxe4w32 {

using StopNotice = void (*)();
// nullptr: no notice.
void SetStopNotice(StopNotice notice);
void NotifyStop();

}   // namespace zxe4w32
