// The command ids of the menus, pop-up menus, tool bar and window bar. Each
// id is also the number of its hint text in the string table (status-bar
// text, a line feed, a short caption) and, for a button, of its bitmap.
#pragma once

#include <cstdint>

enum CommandId : uint16_t {
    kCmWindowColours = 400,
    kCmToolBarSettings = 402,
    kCmDisplayFont = 403,
    kCmOptionSettings = 404,
    kCmResizeMode = 405,
    kCmLoadProgram = 406,
    kCmReloadProgram = 407,
    kCmPaste = 409,
    kCmPageCopy = 410,
    kCmGo = 411,
    kCmCome = 412,
    kCmTrace = 413,
    kCmStep = 414,
    kCmReturn = 415,
    kCmForceBreak = 416,
    kCmBreakpoint = 417,
    kCmHints = 419,
    kCmToolBarPosition = 420,
    kCmWindowBarPosition = 421,
    kCmAddWatch = 422,
    kCmInspect = 423,
    kCmRestoreLayout1 = 424,
    kCmRestoreLayout2 = 425,
    kCmRestoreLayout3 = 426,
    kCmSaveLayout1 = 427,
    kCmSaveLayout2 = 428,
    kCmSaveLayout3 = 429,
    kCmMemoryFirst = 430,    // 430-440: the memory window's pop-up
    kCmInspectFirst = 441,   // 441-444: the inspect window's pop-up
    kCmSourceDisasmSwitch = 445,
    kCmLineNumber = 446,
    kCmModule = 447,   // 445-453: the code windows' pop-ups
    kCmCodeTop = 448,
    kCmCodeBottom = 449,
    kCmCodePc = 450,
    kCmFixFile = 451,
    kCmFixFunction = 452,
    kCmFlip = 453,
    kCmRegisterFirst = 454,   // 454-460, 489, 491, 492, 515, 1100: the register window's
    kCmRegisterCp0 = 489,
    kCmFpuPrecision = 491,
    kCmTlb = 492,
    kCmRegister64 = 515,
    kCmRegisterFpu = 1100,
    kCmBreakAdd = 461,   // 461-467: the break window's pop-up
    kCmHardwareBreak = 465,
    kCmBacktraceLine = 468,
    kCmBacktraceAddress = 469,
    kCmStackSymbol = 470,
    kCmStackAddress = 471,
    kCmWatchFirst = 472,   // 472-475
    kCmLocalOffset = 476,
    kCmLocalElements = 477,
    kCmTraceFirst = 478,   // 478-480, 503: the trace history's pop-up
    kCmTraceTimeTags = 503,
    kCmFind = 482,
    kCmFindNext = 483,
    kCmCommandHistory = 484,
    kCmSymbolExtension = 485,
    kCmHelpContents = 486,
    kCmHelpKeyword = 487,
    kCmIoFirst = 499,   // 499-502: the I/O window's pop-up
    kCmTraceEvents = 510,
    kCmEnvironmentSetup = 511,
    kCmEmulationRom = 512,
    kCmCpuEnvironment = 513,
    kCmTraceMode = 514,
    kCmCacheFlush = 518,
    kCmAbout = 530,
    kCmActivateWatch = 531,   // 531-539: kinds 0-8
    kCmActivateHistory = 539,
    kCmActivateIo = 541,
    kCmActivateCommand = 542,
    kCmActivateCode = 543,
    kCmActivateCode1 = 544,
    kCmExit = 24310,
    kCmEditUndo = 24321,   // 24321-24326: the memo editor's
    kCmEditCut = 24322,
    kCmEditCopy = 24323,
    kCmEditPaste = 24324,
    kCmEditDelete = 24325,
    kCmEditClearAll = 24326,
    kCmCascade = 24361,
    kCmTile = 24362,
    kCmArrangeIcons = 24364,
    kCmStatusBarShown = 32040,
    kCmToolBarShown = 32041,
    kCmWindowBarShown = 32042,
};

// The main menu, and a window's pop-up menu: kPopupMenuBase + its kind.
constexpr uint16_t kMainMenuId = 100, kPopupMenuBase = 4096;
