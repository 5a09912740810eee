// Message and string numbers, named once for the code that shows them.
#pragma once

#include <cstdint>

// Engine messages: message n is string n + 1 of the string table
// (resources/strings/*.txt). ShowError, ShowMessage, CommandAbort,
// LoadMessageText and SetMessage(n, MessagePlain) take these.
constexpr unsigned kMessageBadAddress = 0;
constexpr unsigned kMessageBadData = 1;
constexpr unsigned kMessageBadFormat = 2;
constexpr unsigned kMessageChecksum = 3;
constexpr unsigned kMessageDefineInMacro = 4;
constexpr unsigned kMessageKillInMacro = 5;
constexpr unsigned kMessageMacroNameIsCommand = 6;
constexpr unsigned kMessageVerifyError = 8;
constexpr unsigned kMessageMacroBufferFull = 9;
constexpr unsigned kMessageMacroNotClosed = 10;
constexpr unsigned kMessageMacroNestedTooDeep = 11;
constexpr unsigned kMessageCannotOpen = 12;
constexpr unsigned kMessageNoSuchEntry = 13;
constexpr unsigned kMessageBreakTableFull = 14;
constexpr unsigned kMessageBadWriteFormat = 16;
constexpr unsigned kMessageLineTooLong = 20;
constexpr unsigned kMessagePagingPrompt = 25;
constexpr unsigned kMessageSearchNotFound = 28;
constexpr unsigned kMessageCompareStart = 29;
constexpr unsigned kMessageCompareEnd = 30;
constexpr unsigned kMessageCompareOk = 31;
constexpr unsigned kMessageCommandError = 34;
constexpr unsigned kMessageNoFile = 35;
constexpr unsigned kMessageBadFileFormat = 38;
constexpr unsigned kMessageCannotCreate = 39;
constexpr unsigned kMessageDiskFull = 40;
constexpr unsigned kMessageLoadErrorBase = 42;   // + a loader's error code
constexpr unsigned kMessageNoDebugInfo = 43;
constexpr unsigned kMessageStoreFull = 45;
constexpr unsigned kMessageNoMemory = 47;
constexpr unsigned kMessageWatchDuplicate = 50;
constexpr unsigned kMessageNoTraceData = 65;
constexpr unsigned kMessageMacroNotDefined = 66;
constexpr unsigned kMessageSideEffect = 73;
constexpr unsigned kMessageNoVariable = 74;
constexpr unsigned kMessageDefinesFull = 76;
constexpr unsigned kMessageTargetRunningNotice = 89;
constexpr unsigned kMessageWatchFull = 107;
constexpr unsigned kMessageMapError = 108;
constexpr unsigned kMessageInternalError = 114;
constexpr unsigned kMessageTargetRunning = 125;
constexpr unsigned kMessageEditTooLong = 140;
constexpr unsigned kMessageSourceNotFound = 142;
constexpr unsigned kMessageNothingRead = 153;
constexpr unsigned kMessageBacktraceCutShort = 155;
constexpr unsigned kMessageBreakpointsNotSet = 170;
constexpr unsigned kMessageDwarfUnitsLeftOut = 172;
constexpr unsigned kMessageHistorySaveFailed = 739;
constexpr unsigned kMessageKeyRecordFailed = 740;
constexpr unsigned kMessageKeyScriptFailed = 741;

// Status-bar messages: status n is string 721 + n, set with
// SetMessage(n, MessageTableRange) or SetMessage(n, MessageLoadedText).
constexpr unsigned kStatusCpuStop = 0;
constexpr unsigned kStatusNothingFound = 1;
constexpr unsigned kStatusNoInspect = 2;
constexpr unsigned kStatusNoBreak = 3;
constexpr unsigned kStatusNoWatch = 4;
constexpr unsigned kStatusTargetRunning = 5;
constexpr unsigned kStatusNotAvailable = 7;
constexpr unsigned kStatusRequestRefused = 8;
constexpr unsigned kStatusNoDisassemblyWhileRunning = 10;
constexpr unsigned kStatusPowerLost = 11;
constexpr unsigned kStatusTraceFull = 12;
constexpr unsigned kStatusNoStepBreak = 13;
constexpr unsigned kStatusSystemCallOn = 14;

// Strings shown by their own number (LoadStringResource). The codes left in
// PendingErrorCode are string numbers too: a message's string, or one below.
constexpr unsigned kStringKeyLegendBase = 700;   // + a key legend index
constexpr uint16_t kKeyLegendCommand = 11;       // the command and the code windows
constexpr uint16_t kKeyLegendCtrlAlt = 14;
constexpr uint16_t kStringTargetCpuHung = 800;
constexpr unsigned kStringReinitQuestion = 802;
constexpr unsigned kStringEndQuestion = 803;
constexpr uint16_t kStringProgramFailed = 808;
constexpr uint16_t kStringProgramFailedCpuReset = 809;
constexpr unsigned kStringBaseDirectoryMissing = 2392;
constexpr unsigned kStringLoadErrorTitle = 1018;
constexpr unsigned kStringExitConfirm = 1023;
constexpr unsigned kFlashStrings = 1260;   // + a flash message
constexpr unsigned kStringDirtyFlashExitQuestion = 1502;
constexpr unsigned kStringDirtyFlashNotice = 1503;
