// Conversion between the engine's Shift-JIS texts and Qt's strings. These two
// functions are the only place where the shell changes text encodings.
#pragma once

#include <QByteArray>
#include <QString>

// Shift-JIS (code page 932) bytes to a QString; length -1 reads up to the NUL.
// A byte sequence that does not convert becomes U+FFFD, the rest still converts.
QString SjisToQString(const char* text, int length = -1);

// QString to Shift-JIS bytes (no NUL added); characters without a Shift-JIS
// form become '?'.
QByteArray QStringToSjis(const QString& text);
