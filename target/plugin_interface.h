/* The interface between the debugger and its plug-in library "ruvaru": the
   four entry points the library exports, the status codes it is told, the
   table of 43 callbacks it is handed and their result codes. Plain C, so
   that a plug-in written in C includes it as it stands. */
#ifndef VELDRIN_PLUGIN_INTERFACE_H
#define VELDRIN_PLUGIN_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The argument of NolNtcStsChg. */
enum { RUVARU_STATUS_TARGET_STARTED = 4, RUVARU_STATUS_PROGRAM_LOADED = 0x50, RUVARU_STATUS_TARGET_STOPPED = 0x68 };

/* What a callback answers. */
enum {
    RUVARU_DONE = 0,
    RUVARU_MEMORY_WRITE_FAILED = 0x200,
    RUVARU_MEMORY_READ_FAILED = 0x201,
    RUVARU_NO_SUCH_REGISTER = 0x300,
    RUVARU_REGISTER_READ_FAILED = 0x301,
    RUVARU_REGISTER_WRITE_FAILED = 0x302,
    RUVARU_TARGET_RUNNING = 0x402,
    RUVARU_NO_SOURCE_LINE = 0x500,
    RUVARU_NOT_FOUND = 0x501,
    RUVARU_NOT_SUPPORTED = 0x1000,
    RUVARU_WRONG_THREAD = 0x1001,     /* from another thread, which the debugger cannot serve now */
    RUVARU_REQUEST_NOT_TAKEN = 0x1002 /* the debugger could not take the request now */
};

/* Register numbers of the register callbacks: 0..31 R0..R31, then these;
   64..95 are CP0 registers 0..31. */
enum { RUVARU_REGISTER_PC = 32, RUVARU_REGISTER_LO = 33, RUVARU_REGISTER_HI = 34, RUVARU_REGISTER_CP0 = 64 };

/* Buffers the callbacks fill with names hold this many bytes: the longest
   symbol name and the longest source file name the debugger stores, with
   their NUL. */
#define RUVARU_SYMBOL_NAME_SIZE 513
#define RUVARU_FILE_NAME_SIZE 256

typedef int (*RuvaruPlainCall)(void);

/* The callback table, in slot order. Requests (showing, running,
   breakpoints) are executed by the debugger before the call returns; they
   are refused with RUVARU_REQUEST_NOT_TAKEN inside NolNtcStsChg. Any thread
   may call: a call from another thread than the one that called NolInit
   is done on that one, and answered when done. While that thread is
   inside NolInit or NolNtcStsChg, the calls of other threads that act at
   once are answered without waiting for it, and requests wait until it is
   back. Stop is never refused. From the start of the unloading (NolExit
   included) every call from another thread answers RUVARU_NOT_SUPPORTED. */
typedef struct RuvaruCallbacks {
    RuvaruPlainCall noOperation0;                                               /* 0 */
    RuvaruPlainCall noOperation1;                                               /* 1 */
    int (*interfaceLevel)(uint32_t unused1, uint32_t unused2, uint32_t* level); /* 2: 1 */
    /* 3, 4: a count above 0xFFFF does not fit the count moved and is refused */
    int (*readMemory)(uint32_t address, uint32_t count, uint16_t* countRead, void* buffer);           /* 3 */
    int (*writeMemory)(uint32_t address, uint32_t count, const void* buffer, uint16_t* countWritten); /* 4 */
    int (*readRegister)(uint16_t number, uint32_t* value);                                            /* 5 */
    int (*writeRegister)(uint16_t number, uint32_t value);                  /* 6: before the next run */
    int (*symbolToAddress)(const char* name, uint32_t* address);            /* 7 */
    int (*addressToSymbol)(uint32_t address, char* name, uint32_t* offset); /* 8: name of RUVARU_SYMBOL_NAME_SIZE */
    int (*isRunning)(uint16_t* running);                                    /* 9 */
    int (*showSource)(uint32_t address);                                    /* 10 */
    int (*showCode)(uint32_t address);                                      /* 11 */
    int (*showMemory)(uint32_t address);                                    /* 12 */
    int (*sourceLocation)(uint32_t address, char* file, char* function,
                          uint16_t* line);  /* 13: file of RUVARU_FILE_NAME_SIZE, function of RUVARU_SYMBOL_NAME_SIZE */
    RuvaruPlainCall go;                     /* 14 */
    RuvaruPlainCall step;                   /* 15 */
    RuvaruPlainCall stop;                   /* 16 */
    RuvaruPlainCall notSupported17;         /* 17 */
    int (*query)(uint16_t* answer);         /* 18: 0 */
    int (*setBreakpoint)(uint32_t address); /* 19 */
    int (*clearBreakpoint)(uint32_t address); /* 20 */
    RuvaruPlainCall noOperation21;            /* 21 */
    RuvaruPlainCall notSupported[21];         /* 22..42 */
} RuvaruCallbacks;

/* The library's exports, C calling convention; NolInit answers 0 when it
   takes the table. */
typedef int (*RuvaruInitEntry)(void* instance, uint32_t argument, const RuvaruCallbacks* table);
typedef int (*RuvaruExitEntry)(void);
typedef int (*RuvaruLevelEntry)(uint32_t first, uint32_t second, uint32_t third);
typedef int (*RuvaruStatusEntry)(uint16_t code);

#ifdef __cplusplus
}
#endif

#endif
