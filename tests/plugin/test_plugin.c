/* The tests' plug-in "ruvaru": it takes the debugger's callback table,
   records the notices it is told, and calls any of the 43 slots for the
   test that drives it, on the debugger's thread or on one of its own.
   Built whole, with a NolInit that refuses (TEST_PLUGIN_REFUSE) and
   without NolNtcStsChg (TEST_PLUGIN_NO_NOTICE). */
#include <pthread.h>

#include "tests/plugin/test_plugin.h"

#define EXPORT __attribute__((visibility("default")))

static const RuvaruCallbacks* Table;
static TestPluginLog OwnLog = {.noticeSlot = -1};
static TestPluginLog* Log = &OwnLog;

EXPORT int TestPluginCall(int slot, TestSlotCall* c);

EXPORT int NolInit(void* instance, uint32_t argument, const RuvaruCallbacks* table)
{
    Table = table;
    Log->initCalls++;
    Log->instance = instance;
    Log->argument = argument;
#ifdef TEST_PLUGIN_REFUSE
    return 1;
#else
    return 0;
#endif
}

EXPORT int NolExit(void)
{
    Log->exitCalls++;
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
    if (index < TEST_PLUGIN_NOTICES)
        Log->notices[Log->noticeCount++] = code;
    if (inNotice)
        return 0;
    inNotice = 1;
    if (Log->probeAddress != 0 && index < TEST_PLUGIN_NOTICES)
        Probe(&Log->reads[index]);
    if (Log->noticeSlot >= 0) {
        TestSlotCall call = Log->noticeCall;
        Log->noticeAnswer = TestPluginCall(Log->noticeSlot, &call);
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
