#include "shell/ydc.h"

#include <QImage>
#include <QString>

#include "shell/sjis_text.h"
#include "shell/yfont.h"
#include "shell/ymdichild.h"

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

YDC::YDC(QPaintDevice* device) : Device(device), Painter(device) {}

YDC::~YDC() {
  if (Painter.isActive()) Painter.end();
}

void YDC::SelectObject(const YFont& font, int ascent) {
  Painter.setFont(font);
  Ascent = ascent;
}

void YDC::RestoreFont() { Painter.setFont(QFont()); }

void YDC::FillRect(const QRect& rect, COLORREF color) { Painter.fillRect(rect, ToQColor(color)); }

void YDC::ExtTextOut(int x, int y, const char* text, int length, int advance, int height) {
  Painter.fillRect(QRect(x, y, length * advance, height), ToQColor(BkColor));
  Painter.setPen(ToQColor(TextColor));
  int i = 0;
  while (i < length) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool lead = IsLeadByte(c);
    int bytes = lead && i + 1 < length ? 2 : 1;
    // Blanks, control bytes and a lead byte cut from its trail show as
    // background only.
    if (c > 0x20 && !(lead && bytes == 1)) {
      QString glyph = SjisToQString(text + i, bytes);
      Painter.drawText(x + i * advance, y + Ascent, glyph);
    }
    i += bytes;
  }
}

void YDC::DrawLine(int x0, int y0, int x1, int y1, COLORREF color) {
  Painter.setPen(ToQColor(color));
  Painter.drawLine(x0, y0, x1, y1);
}

void YDC::ScrollRect(const QRect& rect, int dy) {
  QImage* image = dynamic_cast<QImage*>(Device);
  if (image == nullptr || dy == 0) return;
  QRect source = rect.translated(0, -dy).intersected(rect);
  QImage moved = image->copy(source);
  Painter.drawImage(source.topLeft() + QPoint(0, dy), moved);
}

YClientDC::YClientDC(YMDIChild& window) : YDC(&window.Surface()), Window(window) {}

YClientDC::~YClientDC() {
  Painter.end();
  Window.ShowSurface();
}
