/* What the tests' own plug-in shares with the tests that load it: the
   record it keeps of what the debugger told it, and the calls through
   which a test has it call the debugger's callbacks. */
#ifndef TEST_PLUGIN_H
#define TEST_PLUGIN_H

#include <stdint.h>

#include "target/plugin_interface.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TEST_PLUGIN_NOTICES 64

/* The arguments of one callback and what it gave back; each slot takes
   the fields its signature names. */
typedef struct TestSlotCall {
    uint32_t address, count, value;
    uint16_t number;
    void* buffer;
    const char* text;
    uint32_t outWord;  /* level, offset, value */
    uint16_t outHalf;  /* running, answer, line */
    uint16_t outCount; /* count read or written */
    uint16_t guard;    /* beside outCount: no callback writes it */
    char name[RUVARU_SYMBOL_NAME_SIZE];
    char file[RUVARU_FILE_NAME_SIZE];
} TestSlotCall;

/* What the plug-in read in one notice while it probes. */
typedef struct TestNoticeRead {
    int memoryAnswer;
    uint16_t countRead;
    uint8_t bytes[4];
    int registerAnswer;
    uint32_t registerValue;
} TestNoticeRead;

typedef struct TestPluginLog {
    int initCalls, exitCalls;
    void* instance;
    uint32_t argument;
    uint16_t notices[TEST_PLUGIN_NOTICES];
    int noticeCount;
    int noticeSlot;          /* a slot the plug-in calls in each notice, -1 none */
    TestSlotCall noticeCall; /* its arguments */
    int noticeAnswer;        /* what that slot answered the last time */
    int noticeFromThread;    /* made from a thread the notice waits for */
    /* While probeAddress is not 0, every notice reads the four bytes there
       and register probeRegister into reads[] at the notice's index. */
    uint32_t probeAddress;
    uint16_t probeRegister;
    TestNoticeRead reads[TEST_PLUGIN_NOTICES];
} TestPluginLog;

/* The calls of the threaded build's own thread, in their order. */
enum {
    TEST_SCRIPT_FIND,       /* the address of the symbol */
    TEST_SCRIPT_BREAK,      /* a breakpoint there */
    TEST_SCRIPT_SHOW,       /* the code there */
    TEST_SCRIPT_READ,       /* four bytes there */
    TEST_SCRIPT_GO,         /* to the breakpoint */
    TEST_SCRIPT_PC,         /* read at the stop */
    TEST_SCRIPT_CLEAR,      /* the breakpoint */
    TEST_SCRIPT_RUN,        /* again, without it */
    TEST_SCRIPT_STOP,       /* the run */
    TEST_SCRIPT_STOPPED_PC, /* read at that stop */
    TEST_SCRIPT_STOPPED_SYMBOL,
    TEST_SCRIPT_STEPS
};

/* What the threaded build's thread did: started by NolInit, it waits for
   the program-loaded notice, then makes the calls above, waiting for the
   stop notice after each run and for the start notice before the stop.
   Afterwards it goes on calling (show code, then read memory) until the
   process ends, as a plug-in does whose NolExit leaves its thread
   running. */
typedef struct TestThreadScript {
    int answers[TEST_SCRIPT_STEPS];
    int steps; /* calls made */
    int done;
    uint32_t address, pcAtBreak, pcAtStop;
    uint8_t bytes[4];
    char stopSymbol[RUVARU_SYMBOL_NAME_SIZE];
    int exited;         /* NolExit was called */
    int callsAfterExit; /* calls made after NolExit returned */
    int lastAnswer;     /* the answer to the latest of them */
} TestThreadScript;

/* The plug-in's own exports for the tests. */
typedef void (*TestPluginObserveEntry)(TestPluginLog* log); /* records there from now on */
typedef int (*TestPluginCallEntry)(int slot, TestSlotCall* call);
/* The threaded build: the symbol its thread sets the breakpoint on (before
   the program is loaded), and a copy of what the thread did. */
typedef void (*TestPluginScriptSymbolEntry)(const char* symbol);
typedef void (*TestPluginScriptEntry)(TestThreadScript* copy);

#ifdef __cplusplus
}
#endif

#endif
