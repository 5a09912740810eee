/*
 * Builds the frame's status bar from two fixed-pitch text fields: a narrow black-on-white program
 * counter field and a stretching message field. It paints a menu or button hint across the whole
 * bar in their place. SetStatusText stores the colour mode and then sets the message text, so the
 * message field's next paint picks its colours from that mode. Hints travel as QStatusBar's
 * temporary message. Its messageChanged signal reaches OnHintChanged, which keeps HintShownFlag in
 * step and clears a message word carrying the buffer bit.
 */
#include "shell/status_bar.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include "shell/engine_tick.h"
#include "shell/sjis_text.h"

TVDStatusBar* MainStatusBar;

namespace {

// Widths in digit cells. The PC field gets a four-digit minimum at construction, but the bar then
// fixes it at eight digits wide. The message field's minimum is ten.
constexpr int kPcCharacters = 8, kPcGadgetCharacters = 4, kMessageCharacters = 10;
// Left inset in pixels of the hint text the bar paints itself.
constexpr int kHintX = 5;
// Bit of ShownMessageWord that marks a message taken from the message buffer.
constexpr uint16_t kMessageFromBuffer = 0x2000;

QFont FixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

}   // namespace

TVDText::TVDText(TVDStatusBar* bar, int id, int widthInCharacters)
    : Bar(bar)
    , GadgetId(id)
{
    setFont(FixedFont());
    // The minimum width is that many '0' glyphs of the fixed font, so the field never shrinks
    // below its character count.
    setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QString(widthInCharacters, '0')));
}

void TVDText::setText(const QString& text)
{
    Text = text;
    update();
}

std::pair<QColor, QColor> TVDText::Colours() const
{
    // Any nonzero id, such as the PC field's 1, paints black on white whatever the mode.
    if (GadgetId != 0)
        return {Qt::black, Qt::white};
    // An empty message field keeps the palette's button colours in every mode. Mode 1 gives white
    // on red and mode 2 blue on yellow.
    if (!Text.isEmpty() && Bar->ColourMode() == 1)
        return {QColor(255, 255, 255), QColor(255, 0, 0)};
    if (!Text.isEmpty() && Bar->ColourMode() == 2)
        return {QColor(0, 0, 255), QColor(255, 255, 0)};
    return {palette().color(QPalette::ButtonText), palette().color(QPalette::Button)};
}

// The border, then the text left-aligned on its colours over the whole inner
// rectangle, clipped to it.
void TVDText::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QRect inner = contentsRect();
    painter.fillRect(inner, BackgroundColour());
    painter.setClipRect(inner);
    painter.setPen(TextColour());
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, Text);
}

TVDStatusBar::TVDStatusBar()
{
    setFont(FixedFont());
    PcTextGadget = new TVDText(this, 1, kPcGadgetCharacters);
    PcTextGadget->setFrameShape(QFrame::Box);
    PcTextGadget->setContentsMargins(1, 0, 1, 0);
    // The box frame on both sides plus the one-pixel left and right margins are added to the width
    // of eight digits.
    int frame = 2 * PcTextGadget->frameWidth() + 2;
    PcTextGadget->setFixedWidth(QFontMetrics(FixedFont()).horizontalAdvance(QString(kPcCharacters, '0')) + frame);
    MessageGadget = new TVDText(this, 0, kMessageCharacters);
    addWidget(PcTextGadget);
    // Stretch factor 1 lets the message field take all the width the PC field leaves.
    addWidget(MessageGadget, 1);
    connect(this, &QStatusBar::messageChanged, this, &TVDStatusBar::OnHintChanged);
}

void TVDStatusBar::SetStatusText(const char* sjisText, int colourMode)
{
    // The mode is stored before the text, so the repaint that setText schedules already uses the
    // new colours.
    Mode = colourMode;
    MessageGadget->setText(SjisToQString(sjisText));
}

QString TVDStatusBar::MessageText() const { return MessageGadget->text(); }

void TVDStatusBar::SetPcText(const char* text) { PcTextGadget->setText(text); }

void TVDStatusBar::SetHintText(const char* text)
{
    // A null or empty hint clears the temporary message rather than showing an empty one, which
    // brings the fields back.
    if (text && *text)
        showMessage(SjisToQString(text));
    else
        clearMessage();
}

// A hint "Open\nOpens a file" shows as "Open".
QString TVDStatusBar::ShownHint() const { return currentMessage().section('\n', 0, 0); }

// A hint covers the fields; a message taken from the message buffer is
// forgotten then.
void TVDStatusBar::OnHintChanged(const QString& text)
{
    HintShownFlag = !text.isEmpty();
    if (HintShownFlag && (ShownMessageWord & kMessageFromBuffer))
        ShownMessageWord = 0;
}

// While a hint shows, the fields are hidden and the bar paints the hint
// itself, on the button face.
void TVDStatusBar::paintEvent(QPaintEvent* event)
{
    // With no hint, the normal bar paints its fields.
    if (currentMessage().isEmpty())
        return QStatusBar::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(QRect(kHintX, 0, width() - kHintX, height()), Qt::AlignLeft | Qt::AlignVCenter, ShownHint());
}
