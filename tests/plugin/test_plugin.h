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
    /* While probeAddress is not 0, every notice reads the four bytes there
       and register probeRegister into reads[] at the notice's index. */
    uint32_t probeAddress;
    uint16_t probeRegister;
    TestNoticeRead reads[TEST_PLUGIN_NOTICES];
} TestPluginLog;

/* The plug-in's own exports for the tests. */
typedef void (*TestPluginObserveEntry)(TestPluginLog* log); /* records there from now on */
typedef int (*TestPluginCallEntry)(int slot, TestSlotCall* call);

#ifdef __cplusplus
}
#endif

#endif
