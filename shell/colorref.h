// Window colours as the layout file stores them: 0x00BBGGRR.
#pragma once

#include <QColor>
#include <cstdint>

using COLORREF = uint32_t;

constexpr COLORREF MakeColorRef(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

// The colour with all 24 colour bits inverted.
constexpr COLORREF InvertColorRef(COLORREF color) { return ~color & 0xFFFFFF; }

inline QColor ToQColor(COLORREF color) { return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF); }
