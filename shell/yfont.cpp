/*
 * Builds a Qt font from a layout record's font fields and measures its cell height, width and
 * ascent.
 */
#include "shell/yfont.h"

#include <QFontMetrics>
#include <cstdlib>

#include "shell/sjis_text.h"

YFont::YFont(const LogFont& logFont)
{
    // The buffer is one byte longer than the field, so a name that fills all 32 bytes still ends
    // in NUL.
    char face[sizeof logFont.lfFaceName + 1] = {};
    for (size_t i = 0; i < sizeof logFont.lfFaceName && logFont.lfFaceName[i]; ++i)
        face[i] = logFont.lfFaceName[i];
    if (face[0])
        setFamily(SjisToQString(face));
    // Height 0 gives 16 pixels; either sign becomes its absolute value, so -16 gives 16.
    setPixelSize(logFont.lfHeight == 0 ? 16 : std::abs(logFont.lfHeight));
    if (logFont.lfWeight > 0)
        setWeight(static_cast<QFont::Weight>(logFont.lfWeight));
    setItalic(logFont.lfItalic != 0);
    if (logFont.lfPitchAndFamily & FIXED_PITCH) {
        setFixedPitch(true);
        setStyleHint(QFont::Monospace);
    }
    setKerning(false);
}

TextMetric YFont::Measure() const
{
    QFontMetrics metrics(*this);
    TextMetric tm;
    tm.tmHeight = metrics.height();
    // The half-width cell: the advance of a digit in a fixed-pitch font.
    tm.tmAveCharWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    // A width of at least 1 keeps cell arithmetic from working with zero.
    if (tm.tmAveCharWidth < 1)
        tm.tmAveCharWidth = 1;
    tm.tmAscent = metrics.ascent();
    return tm;
}
