// TVDStatusBar: the frame's status bar with the program counter's field
// first and the message field, which shows engine messages in colour and
// the key legends, and gives way to menu and button hints.
#pragma once

#include <QFrame>
#include <QStatusBar>
#include <utility>

class TVDStatusBar;

// A text field of the status bar. Field 0 is the message field and takes
// its colours from the bar's colour mode; any other is black on white.
class TVDText : public QFrame {
public:
    TVDText(TVDStatusBar* bar, int id, int widthInCharacters);

    QString text() const { return Text; }
    void setText(const QString& text);
    // The text and background colours the field paints with now.
    QColor TextColour() const { return Colours().first; }
    QColor BackgroundColour() const { return Colours().second; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::pair<QColor, QColor> Colours() const;   // text, background

    TVDStatusBar* Bar;
    int GadgetId;
    QString Text;
};

class TVDStatusBar : public QStatusBar {
public:
    TVDStatusBar();

    // Colour mode 0 the key legend, 1 an engine message, 2 a message that
    // must be seen.
    void SetStatusText(const char* sjisText, int colourMode);
    QString MessageText() const;
    void SetPcText(const char* text);
    int ColourMode() const { return Mode; }
    // A hint text (null: none) over the fields, as menus and buttons set it.
    void SetHintText(const char* text);
    bool HintShown() const { return HintShownFlag; }
    // The part of the hint that shows: the text up to its first line feed.
    QString ShownHint() const;

    TVDText* PcTextGadget;
    TVDText* MessageGadget;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnHintChanged(const QString& text);

    int Mode = 0;
    bool HintShownFlag = false;
};

extern TVDStatusBar* MainStatusBar;
