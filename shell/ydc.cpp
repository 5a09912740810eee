/*
 * Draws Shift-JIS text, fills and lines through a QPainter on a window's surface. SelectObject
 * must come before text drawing, since it sets the raw font and ascent used for the baseline.
 * ExtTextOut fills the background and splits the text into ASCII and non-ASCII runs. ASCII runs go
 * out as one glyph run when the raw font covers them; everything else is drawn glyph by glyph at
 * fixed cells. YClientDC ends its painter and then shows the window's surface.
 */
#include "shell/ydc.h"

#include <QGlyphRun>
#include <QImage>
#include <QString>

#include "platform/system/shift_jis.h"
#include "shell/sjis_text.h"
#include "shell/yfont.h"
#include "shell/ymdichild.h"

namespace {

// Only printable ASCII; control bytes, 0x7F and high bytes take the glyph-by-glyph path.
bool IsAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}   // namespace

YDC::YDC(QPaintDevice* device)
    : Device(device)
    , Painter(device)
{
}

YDC::~YDC()
{
    if (Painter.isActive())
        Painter.end();
}

void YDC::SelectObject(const YFont& font, int ascent)
{
    Painter.setFont(font);
    Ascent = ascent;
    Glyphs = QRawFont::fromFont(font);
}

void YDC::RestoreFont() { Painter.setFont(QFont()); }

void YDC::FillRect(const QRect& rect, COLORREF color) { Painter.fillRect(rect, ToQColor(color)); }

// A run of ASCII characters goes out as one glyph run at the cells'
// positions; false when the font lacks one of its glyphs.
bool YDC::DrawAsciiRun(int x, int y, const char* text, int length, int advance)
{
    if (!Glyphs.isValid())
        return false;
    QList<quint32> indexes = Glyphs.glyphIndexesForString(QString::fromLatin1(text, length));
    if (indexes.size() != length)
        return false;
    QList<QPointF> positions;
    positions.reserve(length);
    for (int i = 0; i < length; ++i) {
        // Glyph index 0 means the font has no glyph for the character; only a blank may map to it.
        if (indexes[i] == 0 && text[i] != ' ')
            return false;
        // Each byte gets a fixed cell: with advance 8, character 3 sits at x + 24, on the baseline
        // Ascent below y.
        positions.append(QPointF(x + i * advance, y + Ascent));
    }
    QGlyphRun run;
    run.setRawFont(Glyphs);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    Painter.drawGlyphRun(QPointF(0, 0), run);
    return true;
}

// Glyph by glyph, each at its cells: double-byte characters, half-width
// kana, and ASCII that the font's own glyphs do not cover.
void YDC::DrawEachGlyph(int x, int y, const char* text, int first, int end, int advance)
{
    int i = first;
    while (i < end) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool lead = IsShiftJisLeadByte(c);
        // A lead byte in the last position of the run counts as one byte.
        int bytes = lead && i + 1 < end ? 2 : 1;
        // Blanks, control bytes and a lead byte cut from its trail show as
        // background only.
        if (c > 0x20 && !(lead && bytes == 1)) {
            QString glyph = SjisToQString(text + i, bytes);
            Painter.drawText(x + i * advance, y + Ascent, glyph);
        }
        i += bytes;
    }
}

void YDC::ExtTextOut(int x, int y, const char* text, int length, int advance, int height)
{
    Painter.fillRect(QRect(x, y, length * advance, height), ToQColor(BkColor));
    Painter.setPen(ToQColor(TextColor));
    int i = 0;
    while (i < length) {
        int end = i;
        if (IsAscii(static_cast<unsigned char>(text[i]))) {
            while (end < length && IsAscii(static_cast<unsigned char>(text[end])))
                ++end;
            // The fallback receives the line's own x and absolute indexes, because it computes x +
            // i * advance itself.
            if (!DrawAsciiRun(x + i * advance, y, text + i, end - i, advance))
                DrawEachGlyph(x, y, text, i, end, advance);
        } else {
            while (end < length && !IsAscii(static_cast<unsigned char>(text[end])))
                end += IsShiftJisLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < length ? 2 : 1;
            DrawEachGlyph(x, y, text, i, end, advance);
        }
        i = end;
    }
}

void YDC::DrawLine(int x0, int y0, int x1, int y1, COLORREF color)
{
    Painter.setPen(ToQColor(color));
    Painter.drawLine(x0, y0, x1, y1);
}

YClientDC::YClientDC(YMDIChild& window)
    : YDC(&window.Surface())
    , Window(window)
{
}

YClientDC::~YClientDC()
{
    // The painter ends before the surface is shown, so the drawing is complete.
    Painter.end();
    Window.ShowSurface();
}
