// YDC: a device context over a window's drawing surface, with the few
// drawing operations the text windows use; YClientDC: one on a window's
// client area outside a paint, whose drawing shows when it is released.
#pragma once

#include <QPainter>
#include <QRawFont>
#include <QRect>
#include <cstdint>

#include "shell/colorref.h"

class QPaintDevice;
class YFont;
class YMDIChild;

class YDC {
public:
    explicit YDC(QPaintDevice* device);
    virtual ~YDC();
    YDC(const YDC&) = delete;
    YDC& operator=(const YDC&) = delete;

    void SelectObject(const YFont& font, int ascent);
    void RestoreFont();
    void SetTextColor(COLORREF color) { TextColor = color; }
    void SetBkColor(COLORREF color) { BkColor = color; }
    COLORREF GetTextColor() const { return TextColor; }
    COLORREF GetBkColor() const { return BkColor; }

    void FillRect(const QRect& rect, COLORREF color);
    // Draws `length` bytes of Shift-JIS text at (x, y) with every byte taking
    // `advance` pixels, on an opaque background of the current colour: a
    // double-byte character spans two cells, whatever the font says.
    void ExtTextOut(int x, int y, const char* text, int length, int advance, int height);
    void DrawLine(int x0, int y0, int x1, int y1, COLORREF color);

protected:
    QPaintDevice* Device;
    QPainter Painter;

private:
    bool DrawAsciiRun(int x, int y, const char* text, int length, int advance);
    void DrawEachGlyph(int x, int y, const char* text, int first, int end, int advance);

    QRawFont Glyphs;   // of the selected font
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    int Ascent = 0;
};

class YClientDC : public YDC {
public:
    explicit YClientDC(YMDIChild& window);
    ~YClientDC() override;

private:
    YMDIChild& Window;
};
