/*
 * Keeps one definition-load error, first wins: IoDefSetErrorAt ignores new errors while one is
 * recorded, and IoDefClearError resets it to None.
 */
#include "iowindow/store/io_def_error.h"

#include "iowindow/store/io_def_lexer.h"

namespace {
IoDefError Recorded;
}

void IoDefSetErrorAt(IoDefErrorCode code, uint16_t extra, uint16_t line)
{
    if (Recorded.code == IoDefErrorCode::None)
        Recorded = {code, extra, line};
}

void IoDefSetError(IoDefErrorCode code, uint16_t extra)
{
    IoDefSetErrorAt(code, extra, IoLex.inParse ? IoLex.tokenLine : 0);
}

void IoDefClearError() { Recorded = {}; }

const IoDefError& IoDefRecordedError() { return Recorded; }
