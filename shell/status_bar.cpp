#include "shell/status_bar.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>

#include "shell/engine_tick.h"
#include "shell/sjis_text.h"

TVDStatusBar* MainStatusBar;

namespace {

constexpr int kPcCharacters = 8;
constexpr uint16_t kMessageFromBuffer = 0x2000;

const char* StyleOf(int mode) {
  switch (mode) {
    case 1: return "QLabel { color: rgb(255,255,255); background: rgb(255,0,0); }";
    case 2: return "QLabel { color: rgb(0,0,255); background: rgb(255,255,0); }";
    default: return "";
  }
}

}  // namespace

TVDStatusBar::TVDStatusBar() {
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  PcTextGadget = new QLabel;
  PcTextGadget->setFont(fixed);
  PcTextGadget->setFrameShape(QFrame::Box);
  PcTextGadget->setStyleSheet("QLabel { color: black; background: white; }");
  PcTextGadget->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(kPcCharacters, '0')) + 6);
  Message = new QLabel;
  Message->setFont(fixed);
  Message->setAutoFillBackground(true);
  addWidget(PcTextGadget);
  addWidget(Message, 1);
  connect(this, &QStatusBar::messageChanged, this, &TVDStatusBar::OnHintChanged);
}

void TVDStatusBar::SetStatusText(const char* sjisText, int colourMode) {
  Mode = colourMode;
  Message->setText(SjisToQString(sjisText));
  Message->setStyleSheet(StyleOf(Message->text().isEmpty() ? 0 : colourMode));
}

QString TVDStatusBar::MessageText() const { return Message->text(); }

void TVDStatusBar::SetPcText(const char* text) { PcTextGadget->setText(text); }

void TVDStatusBar::SetHintText(const char* text) {
  if (text && *text) showMessage(SjisToQString(text));
  else clearMessage();
}

// A hint covers the fields; a message taken from the message buffer is
// forgotten then.
void TVDStatusBar::OnHintChanged(const QString& text) {
  HintShownFlag = !text.isEmpty();
  if (HintShownFlag && (ShownMessageWord & kMessageFromBuffer)) ShownMessageWord = 0;
}
