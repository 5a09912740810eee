// The coroutine switch between the interface and the engine task, the engine
// stack with its guard page, and outside calls moved to the interface's stack.
#include "engine/task.h"

#include <sys/mman.h>
#include <unistd.h>

#include "engine/console.h"

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_TASK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_TASK_ASAN 1
#endif
#endif
#ifdef ENGINE_TASK_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

TaskContext GuiContext;
TaskContext EngineTaskContext;
uint32_t EngineInTaskFlag = 0;
uint32_t ForcedStackSwitchFlag = 0;
uintptr_t SavedTaskStackPointer = 0;

namespace {

char* StackMapping = nullptr;   // guard page followed by the stack
std::size_t GuardSize = 0;

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// The address sanitizer must know which stack runs: every switch is
// announced before it and confirmed after it. Without the sanitizer these
// do nothing.
struct StackBounds {
    const void* bottom = nullptr;
    std::size_t size = 0;
};

void BeginStackSwitch(void** fakeStackSave, const StackBounds& to)
{
#ifdef ENGINE_TASK_ASAN
    __sanitizer_start_switch_fiber(fakeStackSave, to.bottom, to.size);
#else
    (void)fakeStackSave;
    (void)to;
#endif
}

// A task started again on the stack leaves the frames of the one before
// it behind, never returned from; their poisoned guard zones must not be
// taken for the new task's frames.
void ForgetEngineStackFrames()
{
#ifdef ENGINE_TASK_ASAN
    ASAN_UNPOISON_MEMORY_REGION(EngineStackBottom(), EngineStackSize);
#endif
}

// `from` receives the bounds of the stack that was left (may be null).
void EndStackSwitch(void* fakeStackSave, StackBounds* from)
{
#ifdef ENGINE_TASK_ASAN
    __sanitizer_finish_switch_fiber(fakeStackSave, from ? &from->bottom : nullptr, from ? &from->size : nullptr);
#else
    (void)fakeStackSave;
    (void)from;
#endif
}

StackBounds GuiStack;   // learned each time the engine is entered
void* EngineFakeStack = nullptr;

StackBounds EngineStack() { return {EngineStackBottom(), EngineStackSize}; }

void (*TaskEntryFunction)() = DebuggerTaskMain;

void TaskEntry()
{
    EndStackSwitch(nullptr, &GuiStack);
    TaskEntryFunction();
}

#if defined(__x86_64__)
// Saves the preserved registers, MXCSR and the x87 control word on the
// current stack, stores the stack pointer in *save and continues on the
// stack `to` from its own saved state. The signal mask is the thread's and
// stays as it is: the switch is a few dozen instructions, where
// swapcontext costs two signal-mask system calls.
extern "C" void VeldrinSwitchStack(uintptr_t* save, uintptr_t to);
asm(R"(
    .text
    .p2align 4
    .globl VeldrinSwitchStack
    .type VeldrinSwitchStack, @function
VeldrinSwitchStack:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size VeldrinSwitchStack, .-VeldrinSwitchStack
)");

// The saved state of a task that has not run yet: its first switch in
// returns into entry with the stack aligned as after a call, the control
// words of the caller and zero registers; the return address above entry's
// frame is 0, which ends unwinding there.
uintptr_t PrimedStackPointer(char* stackTop, void (*entry)())
{
    uint64_t* top = reinterpret_cast<uint64_t*>(reinterpret_cast<uintptr_t>(stackTop) & ~uintptr_t{15});
    constexpr int kPreservedRegisters = 6;
    uint64_t* sp = top - 3 - kPreservedRegisters;
    top[-1] = 0;
    top[-2] = reinterpret_cast<uint64_t>(entry);
    for (int i = 1; i <= kPreservedRegisters; ++i)
        sp[i] = 0;
    uint32_t mxcsr;
    uint16_t controlWord;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(controlWord));
    sp[0] = mxcsr | (uint64_t{controlWord} << 32);
    return reinterpret_cast<uintptr_t>(sp);
}

void SwitchSides(TaskContext& from, const TaskContext& to) { VeldrinSwitchStack(&from.stackPointer, to.stackPointer); }

// Saved stack pointer of a suspended side.
uintptr_t SavedStackPointer(const TaskContext& side) { return side.stackPointer; }
#else
void SwitchSides(TaskContext& from, const TaskContext& to) { swapcontext(&from.context, &to.context); }

// Saved stack pointer of a suspended side.
uintptr_t SavedStackPointer(const TaskContext& side)
{
#if defined(__aarch64__)
    return static_cast<uintptr_t>(side.context.uc_mcontext.sp);
#else
#error "saved stack pointer: unsupported host"
#endif
}
#endif

// Room below the suspended interface's stack pointer for one outside call.
constexpr std::size_t OutsideCallStackSize = 128 * 1024;
constexpr std::size_t RedZone = 128 + 256;

struct OutsideCall {
    void (*call)(void*);
    void* argument;
};
OutsideCall PendingOutsideCall;

void RunPendingOutsideCall()
{
    StackBounds task;
    EndStackSwitch(nullptr, &task);
    PendingOutsideCall.call(PendingOutsideCall.argument);
    BeginStackSwitch(nullptr, task);   // this context ends: back to the task
}

#if defined(__x86_64__)
// Calls entry() with the stack pointer at top and returns on the caller's
// stack: an outside call costs a few instructions and leaves the task's
// saved state alone. The frame pointer keeps the caller's stack for the
// return and for unwinders.
extern "C" void VeldrinCallOnStack(void (*entry)(), uintptr_t top);
asm(R"(
    .text
    .p2align 4
    .globl VeldrinCallOnStack
    .type VeldrinCallOnStack, @function
VeldrinCallOnStack:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rsi, %rsp
    callq *%rdi
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size VeldrinCallOnStack, .-VeldrinCallOnStack
)");

void RunOutsideCallAt(uintptr_t top) { VeldrinCallOnStack(RunPendingOutsideCall, top); }
#else
void RunOutsideCallAt(uintptr_t top)
{
    ucontext_t outside;
    ucontext_t task;
    getcontext(&outside);
    outside.uc_stack.ss_sp = reinterpret_cast<void*>(top - OutsideCallStackSize);
    outside.uc_stack.ss_size = OutsideCallStackSize;
    outside.uc_link = &task;
    makecontext(&outside, RunPendingOutsideCall, 0);
    swapcontext(&task, &outside);
}
#endif

}   // namespace

bool AllocateEngineStack()
{
    if (StackMapping)
        return true;
    GuardSize = PageSize();
    void* mapping =
        mmap(nullptr, GuardSize + EngineStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    if (mprotect(mapping, GuardSize, PROT_NONE) != 0) {
        munmap(mapping, GuardSize + EngineStackSize);
        return false;
    }
    StackMapping = static_cast<char*>(mapping);
    return true;
}

void FreeEngineStack()
{
    if (!StackMapping)
        return;
    munmap(StackMapping, GuardSize + EngineStackSize);
    StackMapping = nullptr;
}

bool IsEngineStackAllocated() { return StackMapping != nullptr; }

char* EngineStackBottom() { return StackMapping ? StackMapping + GuardSize : nullptr; }

void PrimeEngineTask(void (*entry)())
{
    TaskEntryFunction = entry;
    ForgetEngineStackFrames();
#if defined(__x86_64__)
    EngineTaskContext.stackPointer = PrimedStackPointer(EngineStackBottom() + EngineStackSize, TaskEntry);
#else
    getcontext(&EngineTaskContext.context);
    EngineTaskContext.context.uc_stack.ss_sp = EngineStackBottom();
    EngineTaskContext.context.uc_stack.ss_size = EngineStackSize;
    EngineTaskContext.context.uc_link = nullptr;   // the entry never returns
    makecontext(&EngineTaskContext.context, TaskEntry, 0);
#endif
}

void ResumeDebuggerTask()
{
    if (EngineInTaskFlag || !StackMapping)
        return;
    EngineInTaskFlag = 1;
    void* guiFakeStack = nullptr;
    BeginStackSwitch(&guiFakeStack, EngineStack());
    SwitchSides(GuiContext, EngineTaskContext);
    EndStackSwitch(guiFakeStack, nullptr);
}

void YieldToGui()
{
    if (!EngineInTaskFlag)
        return;
    // What the interface prints meanwhile goes where its own code sends it.
    const ConsoleRedirection engineOutput = SetAsideConsoleRedirection();
    EngineInTaskFlag = 0;
    BeginStackSwitch(&EngineFakeStack, GuiStack);
    SwitchSides(EngineTaskContext, GuiContext);
    EndStackSwitch(EngineFakeStack, &GuiStack);
    RestoreConsoleRedirection(engineOutput);
}

void SwitchToGuiStack(void (*call)(void*), void* argument)
{
    if (!EngineInTaskFlag && !ForcedStackSwitchFlag) {
        call(argument);   // already on the interface's stack
        return;
    }
    // The interface is suspended inside ResumeDebuggerTask: everything below
    // its saved stack pointer is free for the duration of the call.
    uintptr_t top = (SavedStackPointer(GuiContext) - RedZone) & ~uintptr_t{15};
    PendingOutsideCall = {call, argument};
    SavedTaskStackPointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    void* taskFakeStack = nullptr;
    BeginStackSwitch(&taskFakeStack, {reinterpret_cast<void*>(top - OutsideCallStackSize), OutsideCallStackSize});
    RunOutsideCallAt(top);
    EndStackSwitch(taskFakeStack, nullptr);
    SavedTaskStackPointer = 0;
}
