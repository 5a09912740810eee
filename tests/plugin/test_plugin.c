/* The tests' plug-in "ruvaru": it takes the debugger's callback table,
   records the notices it is told, and calls any of the 43 slots for the
   test that drives it, on the debugger's thread or on one of its own.
   Built whole, with a NolInit that refuses (TEST_PLUGIN_REFUSE), without
   NolNtcStsChg (TEST_PLUGIN_NO_NOTICE), and with a thread of its own that
   NolInit starts and that drives the debugger as an editor's bridge would
   (TEST_PLUGIN_THREAD). */
#include <pthread.h>
#include <string.h>
#include <unistd.h>

#include "tests/plugin/test_plugin.h"

#define EXPORT __attribute__((visibility("default")))

static const RuvaruCallbacks* Table;
static const TestPluginLog FreshLog = {.noticeSlot = -1};
static TestPluginLog OwnLog = FreshLog;
static TestPluginLog* Log = &OwnLog;

EXPORT int TestPluginCall(int slot, TestSlotCall* c);
EXPORT int TestPluginCallFromThread(int slot, TestSlotCall* call);

#ifdef TEST_PLUGIN_THREAD
static void StartScript(void);
static void CountNotice(uint16_t code);
static void WaitForTheScriptsLastCall(void);
#else
static inline void StartScript(void) {}
static inline void CountNotice(uint16_t code) { (void)code; }
static inline void WaitForTheScriptsLastCall(void) {}
#endif

EXPORT int NolInit(void* instance, uint32_t argument, const RuvaruCallbacks* table)
{
    Table = table;
    Log->initCalls++;
    Log->instance = instance;
    Log->argument = argument;
#ifdef TEST_PLUGIN_REFUSE
    return 1;
#else
    StartScript();
    return 0;
#endif
}

EXPORT int NolExit(void)
{
    Log->exitCalls++;
    WaitForTheScriptsLastCall();
    /* A library whose threads called stays mapped and is loaded again
       as it is: the next one starts with a log of its own. */
    OwnLog = FreshLog;
    Log = &OwnLog;
    return 0;
}

EXPORT int NolGetImpLvl(uint32_t first, uint32_t second, uint32_t third)
{
    (void)first;
    (void)second;
    (void)third;
    return 0;
}

#ifndef TEST_PLUGIN_NO_NOTICE
/* Reads the probed word and register, as a plug-in looks at the target
   when it is told of a change. */
static void Probe(TestNoticeRead* read)
{
    TestSlotCall call = {.address = Log->probeAddress, .count = sizeof read->bytes, .buffer = read->bytes};
    read->memoryAnswer = TestPluginCall(3, &call);
    read->countRead = call.outCount;
    call.number = Log->probeRegister;
    read->registerAnswer = TestPluginCall(5, &call);
    read->registerValue = call.outWord;
}

/* A notice that reaches the plug-in inside its own notice is recorded
   only: calling back from there again could go on without end. */
EXPORT int NolNtcStsChg(uint16_t code)
{
    static int inNotice;
    const int index = Log->noticeCount;
    CountNotice(code);
    if (index < TEST_PLUGIN_NOTICES)
        Log->notices[Log->noticeCount++] = code;
    if (inNotice)
        return 0;
    inNotice = 1;
    if (Log->probeAddress != 0 && index < TEST_PLUGIN_NOTICES)
        Probe(&Log->reads[index]);
    if (Log->noticeSlot >= 0) {
        TestSlotCall call = Log->noticeCall;
        Log->noticeAnswer = Log->noticeFromThread ? TestPluginCallFromThread(Log->noticeSlot, &call)
                                                  : TestPluginCall(Log->noticeSlot, &call);
    }
    inNotice = 0;
    return 0;
}
#endif

EXPORT void TestPluginObserve(TestPluginLog* log)
{
    *log = *Log;
    Log = log;
}

EXPORT int TestPluginCall(int slot, TestSlotCall* c)
{
    const RuvaruCallbacks* t = Table;
    switch (slot) {
    case 0: return t->noOperation0();
    case 1: return t->noOperation1();
    case 2: return t->interfaceLevel(0, 0, &c->outWord);
    case 3: return t->readMemory(c->address, c->count, &c->outCount, c->buffer);
    case 4: return t->writeMemory(c->address, c->count, c->buffer, &c->outCount);
    case 5: return t->readRegister(c->number, &c->outWord);
    case 6: return t->writeRegister(c->number, c->value);
    case 7: return t->symbolToAddress(c->text, &c->outWord);
    case 8: return t->addressToSymbol(c->address, c->name, &c->outWord);
    case 9: return t->isRunning(&c->outHalf);
    case 10: return t->showSource(c->address);
    case 11: return t->showCode(c->address);
    case 12: return t->showMemory(c->address);
    case 13: return t->sourceLocation(c->address, c->file, c->name, &c->outHalf);
    case 14: return t->go();
    case 15: return t->step();
    case 16: return t->stop();
    case 17: return t->notSupported17();
    case 18: return t->query(&c->outHalf);
    case 19: return t->setBreakpoint(c->address);
    case 20: return t->clearBreakpoint(c->address);
    case 21: return t->noOperation21();
    default:
        if (slot >= 22 && slot <= 42)
            return t->notSupported[slot - 22]();
        return -1;
    }
}

struct ThreadCall {
    int slot;
    TestSlotCall* call;
    int answer;
};

static void* RunThreadCall(void* argument)
{
    struct ThreadCall* c = argument;
    c->answer = TestPluginCall(c->slot, c->call);
    return 0;
}

EXPORT int TestPluginCallFromThread(int slot, TestSlotCall* call)
{
    struct ThreadCall c = {slot, call, -1};
    pthread_t thread;
    if (pthread_create(&thread, 0, RunThreadCall, &c) != 0)
        return -1;
    pthread_join(thread, 0);
    return c.answer;
}

#ifdef TEST_PLUGIN_THREAD
static pthread_mutex_t ScriptLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t ScriptChanged = PTHREAD_COND_INITIALIZER;
static int Loaded, Started, Stopped; /* notices told */
static char ScriptSymbol[RUVARU_SYMBOL_NAME_SIZE] = "main";
static TestThreadScript Script;
static int ExitBegun, CallsInExit;

static void CountNotice(uint16_t code)
{
    pthread_mutex_lock(&ScriptLock);
    Loaded += code == RUVARU_STATUS_PROGRAM_LOADED;
    Started += code == RUVARU_STATUS_TARGET_STARTED;
    Stopped += code == RUVARU_STATUS_TARGET_STOPPED;
    pthread_cond_broadcast(&ScriptChanged);
    pthread_mutex_unlock(&ScriptLock);
}

static int Counted(const int* count)
{
    pthread_mutex_lock(&ScriptLock);
    const int n = *count;
    pthread_mutex_unlock(&ScriptLock);
    return n;
}

static void WaitForNotices(const int* count, int atLeast)
{
    pthread_mutex_lock(&ScriptLock);
    while (*count < atLeast)
        pthread_cond_wait(&ScriptChanged, &ScriptLock);
    pthread_mutex_unlock(&ScriptLock);
}

static void Step(int step, int slot, TestSlotCall* c)
{
    const int answer = TestPluginCall(slot, c);
    pthread_mutex_lock(&ScriptLock);
    Script.answers[step] = answer;
    Script.steps = step + 1;
    pthread_mutex_unlock(&ScriptLock);
}

/* A run is waited for by its notices, as a bridge hears of the target. */
static void RunScript(void)
{
    uint8_t bytes[4];
    TestSlotCall c = {.text = ScriptSymbol};
    WaitForNotices(&Loaded, 1);
    Step(TEST_SCRIPT_FIND, 7, &c);
    c.address = c.outWord;
    Step(TEST_SCRIPT_BREAK, 19, &c);
    Step(TEST_SCRIPT_SHOW, 11, &c);
    c.count = sizeof bytes;
    c.buffer = bytes;
    Step(TEST_SCRIPT_READ, 3, &c);
    int stops = Counted(&Stopped);
    Step(TEST_SCRIPT_GO, 14, &c);
    WaitForNotices(&Stopped, stops + 1);
    c.number = RUVARU_REGISTER_PC;
    Step(TEST_SCRIPT_PC, 5, &c);
    const uint32_t pcAtBreak = c.outWord;
    Step(TEST_SCRIPT_CLEAR, 20, &c);
    stops = Counted(&Stopped);
    const int starts = Counted(&Started);
    Step(TEST_SCRIPT_RUN, 14, &c);
    WaitForNotices(&Started, starts + 1);
    Step(TEST_SCRIPT_STOP, 16, &c);
    WaitForNotices(&Stopped, stops + 1);
    Step(TEST_SCRIPT_STOPPED_PC, 5, &c);
    const uint32_t pcAtStop = c.outWord;
    const uint32_t address = c.address;
    c.address = pcAtStop;
    Step(TEST_SCRIPT_STOPPED_SYMBOL, 8, &c);
    pthread_mutex_lock(&ScriptLock);
    Script.address = address;
    Script.pcAtBreak = pcAtBreak;
    Script.pcAtStop = pcAtStop;
    memcpy(Script.bytes, bytes, sizeof bytes);
    memcpy(Script.stopSymbol, c.name, sizeof c.name);
    Script.done = 1;
    pthread_mutex_unlock(&ScriptLock);
}

/* After the script the thread goes on calling, a request and a direct
   call in turn, through NolExit and after it. */
static void* ScriptThread(void* unused)
{
    (void)unused;
    RunScript();
    uint8_t bytes[4];
    TestSlotCall c = {.address = Script.address, .count = sizeof bytes, .buffer = bytes};
    for (int n = 0;; ++n) {
        pthread_mutex_lock(&ScriptLock);
        const int inExit = ExitBegun;
        pthread_mutex_unlock(&ScriptLock);
        const int answer = TestPluginCall(n % 2 ? 3 : 11, &c);
        pthread_mutex_lock(&ScriptLock);
        CallsInExit += inExit;
        if (Script.exited) {
            Script.callsAfterExit++;
            Script.lastAnswer = answer;
        }
        pthread_cond_broadcast(&ScriptChanged);
        pthread_mutex_unlock(&ScriptLock);
        usleep(1000);
    }
    return 0;
}

static void StartScript(void)
{
    pthread_t thread;
    if (pthread_create(&thread, 0, ScriptThread, 0) == 0)
        pthread_detach(thread);
}

/* NolExit waits until its thread had answers to two calls made while it
   runs, but leaves the thread running; a script that did not end waits
   for a notice and makes no calls. */
static void WaitForTheScriptsLastCall(void)
{
    pthread_mutex_lock(&ScriptLock);
    ExitBegun = 1;
    while (Script.done && CallsInExit < 2)
        pthread_cond_wait(&ScriptChanged, &ScriptLock);
    Script.exited = 1;
    pthread_mutex_unlock(&ScriptLock);
}

EXPORT void TestPluginScriptSymbol(const char* symbol)
{
    pthread_mutex_lock(&ScriptLock);
    strncpy(ScriptSymbol, symbol, sizeof ScriptSymbol - 1);
    pthread_mutex_unlock(&ScriptLock);
}

EXPORT void TestPluginScript(TestThreadScript* copy)
{
    pthread_mutex_lock(&ScriptLock);
    *copy = Script;
    pthread_mutex_unlock(&ScriptLock);
}
#endif
