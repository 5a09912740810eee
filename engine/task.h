// The engine task: a stackful coroutine on the interface's thread, the abort
// points that bring a failing command back to the prompt, and the engine's
// entry function with its prompt loop.
#pragma once

#include <cstddef>
#include <cstdint>
#if !defined(__x86_64__)
#include <ucontext.h>
#endif

// What the coroutine saves of one side. On x86-64 the switch pushes the
// preserved registers and the floating-point control words on the side's
// own stack and keeps only its stack pointer; both sides share the thread's
// signal mask, so no switch costs a system call. Other hosts keep the whole
// user context.
struct TaskContext {
#if defined(__x86_64__)
    uintptr_t stackPointer;
#else
    ucontext_t context;
#endif
};

// The engine stack: 128 KB, with one inaccessible guard page below it so an
// overflow faults instead of overwriting the interface's memory.
constexpr std::size_t EngineStackSize = 131072;

extern TaskContext GuiContext;            // the interface side, saved by ResumeDebuggerTask
extern TaskContext EngineTaskContext;     // the engine side, saved by YieldToGui
extern uint32_t EngineInTaskFlag;         // 1 while the engine task executes
extern uint32_t MainLoopReachedFlag;      // 1 once the prompt loop runs input lines
extern uint32_t ForcedStackSwitchFlag;    // 1 while engine code runs on the task stack as if outside
extern uintptr_t SavedTaskStackPointer;   // the task's stack while a call runs on the interface's stack

// The one exception type of the engine: thrown by AbortToMain, caught by the
// prompt loop and by each guarded region. It never crosses a stack switch.
struct EngineAbort { };

// Engine stack and task start (the frame owns the stack).
bool AllocateEngineStack();   // maps stack + guard page; false when the memory is refused
void FreeEngineStack();       // the task must be parked or never started
bool IsEngineStackAllocated();
char* EngineStackBottom();   // the lowest byte of the stack, just above the guard page
// The next resume starts `entry` (the frame: DebuggerTaskMain) on a fresh
// stack; the entry never returns.
[[noreturn]] void DebuggerTaskMain();
void PrimeEngineTask(void (*entry)() = DebuggerTaskMain);

// The only two switches.
void ResumeDebuggerTask();   // interface side only; returns at the engine's next yield
void YieldToGui();           // engine side; does nothing outside the task

// Abort points. Guarded regions nest as a stack; IsAbortPointSaved is 1 while
// any region is active. A pop without a push changes nothing.
void PushAbortPoint();
uint32_t PopAbortPoint();
uint32_t IsAbortPointSaved();
[[noreturn]] void AbortToMain();

// Runs `work` as a guarded region: an abort inside it comes back here and
// execution continues after the region. Callers learn of an abort from state
// (PendingErrorCode, EngineErrorWord), never from a result.
template <class Work> void GuardedRegion(Work&& work)
{
    PushAbortPoint();
    try {
        work();
    } catch (const EngineAbort&) {
    }
    PopAbortPoint();
}

// Runs `call` on the interface's stack when engine code runs as the task (or
// in the forced switch); otherwise calls it directly. Used for the plug-in's
// notices and the system beep, which must not run on the engine stack. The
// call must not abort: nothing crosses a stack switch.
void SwitchToGuiStack(void (*call)(void*), void* argument);

// Runs `work` on the task stack as if the interface had called it: errors
// become a status message, yields do nothing, outside calls still move to the
// interface's stack. Called from inside the task only.
void RunForcedStackSwitch(void (*work)(void*), void* argument);

void MarkMainLoopReached();
[[noreturn]] void TaskParkLoop();
void EngineExitCleanup();
