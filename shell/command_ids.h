// The command ids of the menus, pop-up menus, tool bar and window bar. Each
// id is also the number of its hint text in the string table (status-bar
// text, a line feed, a short caption) and, for a button, of its bitmap.
#pragma once

#include <cstdint>

enum CommandId : uint16_t {
  CmWindowColours = 400,
  CmToolBarSettings = 402,
  CmDisplayFont = 403,
  CmOptionSettings = 404,
  CmResizeMode = 405,
  CmLoadProgram = 406,
  CmReloadProgram = 407,
  CmPaste = 409,
  CmPageCopy = 410,
  CmGo = 411,
  CmCome = 412,
  CmTrace = 413,
  CmStep = 414,
  CmReturn = 415,
  CmForceBreak = 416,
  CmBreakpoint = 417,
  CmHints = 419,
  CmToolBarPosition = 420,
  CmWindowBarPosition = 421,
  CmAddWatch = 422,
  CmInspect = 423,
  CmRestoreLayout1 = 424,
  CmRestoreLayout2 = 425,
  CmRestoreLayout3 = 426,
  CmSaveLayout1 = 427,
  CmSaveLayout2 = 428,
  CmSaveLayout3 = 429,
  CmMemoryFirst = 430,     // 430-440: the memory window's pop-up
  CmInspectFirst = 441,    // 441-444: the inspect window's pop-up
  CmSourceDisasmSwitch = 445,
  CmLineNumber = 446,
  CmModule = 447,          // 445-453: the code windows' pop-ups
  CmCodeTop = 448,
  CmCodeBottom = 449,
  CmCodePc = 450,
  CmFixFile = 451,
  CmFixFunction = 452,
  CmFlip = 453,
  CmRegisterFirst = 454,   // 454-460, 489, 491, 492, 515, 1100: the register window's
  CmRegisterCp0 = 489,
  CmFpuPrecision = 491,
  CmTlb = 492,
  CmRegister64 = 515,
  CmRegisterFpu = 1100,
  CmBreakAdd = 461,        // 461-467: the break window's pop-up
  CmHardwareBreak = 465,
  CmBacktraceLine = 468,
  CmBacktraceAddress = 469,
  CmStackSymbol = 470,
  CmStackAddress = 471,
  CmWatchFirst = 472,      // 472-475
  CmLocalOffset = 476,
  CmLocalElements = 477,
  CmTraceFirst = 478,      // 478-480, 503: the trace history's pop-up
  CmTraceTimeTags = 503,
  CmFind = 482,
  CmFindNext = 483,
  CmCommandHistory = 484,
  CmSymbolExtension = 485,
  CmHelpContents = 486,
  CmHelpKeyword = 487,
  CmIoFirst = 499,         // 499-502: the I/O window's pop-up
  CmTraceEvents = 510,
  CmEnvironmentSetup = 511,
  CmEmulationRom = 512,
  CmCpuEnvironment = 513,
  CmTraceMode = 514,
  CmCacheFlush = 518,
  CmAbout = 530,
  CmActivateWatch = 531,   // 531-539: kinds 0-8
  CmActivateHistory = 539,
  CmActivateIo = 541,
  CmActivateCommand = 542,
  CmActivateCode = 543,
  CmActivateCode1 = 544,
  CmExit = 24310,
  CmEditUndo = 24321,      // 24321-24326: the memo editor's
  CmEditCut = 24322,
  CmEditCopy = 24323,
  CmEditPaste = 24324,
  CmEditDelete = 24325,
  CmEditClearAll = 24326,
  CmCascade = 24361,
  CmTile = 24362,
  CmArrangeIcons = 24364,
  CmStatusBarShown = 32040,
  CmToolBarShown = 32041,
  CmWindowBarShown = 32042,
};

// The main menu, and a window's pop-up menu: kPopupMenuBase + its kind.
constexpr uint16_t kMainMenuId = 100, kPopupMenuBase = 4096;
