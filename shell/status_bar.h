// TVDStatusBar: the frame's status bar with the program counter's field
// first and the message field, which shows engine messages in colour and
// the key legends, and gives way to menu and button hints.
#pragma once

#include <QStatusBar>

class QLabel;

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

  QLabel* PcTextGadget;

 private:
  void OnHintChanged(const QString& text);

  QLabel* Message;
  int Mode = 0;
  bool HintShownFlag = false;
};

extern TVDStatusBar* MainStatusBar;
