// YFont: the window font, built from the font fields of a window's layout
// record, and the cell metrics measured from it.
#pragma once

#include <QFont>
#include <cstdint>

// The font fields of a layout record (the original's logical font).
struct LogFont {
    int32_t lfHeight;   // < 0: character height in pixels; > 0: cell height; 0: default
    int32_t lfWidth;
    int32_t lfWeight;   // 400 normal, 700 bold
    uint8_t lfItalic;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    uint8_t lfCharSet;
    char lfFaceName[32];   // Shift-JIS, NUL-terminated
};

constexpr uint8_t FIXED_PITCH = 1;
constexpr uint8_t SHIFTJIS_CHARSET = 128;

// What the windows use of a font's metrics.
struct TextMetric {
    int tmHeight;         // cell height
    int tmAveCharWidth;   // cell width
    int tmAscent;         // baseline below the cell's top
};

class YFont : public QFont {
public:
    explicit YFont(const LogFont& logFont);

    // Measures the font as the display shows it.
    TextMetric Measure() const;
};
