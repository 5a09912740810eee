// TMDICltNEW: the frame's MDI client. It hands keys that reach it to the
// active debugger window, shows scroll bars when windows reach beyond it,
// and keeps the layout records of the frame and the client in step with
// their sizes.
#pragma once

#include <QMdiArea>

class TMDICltNEW : public QMdiArea {
 public:
  TMDICltNEW();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The frame's state into its layout record and the client's size into its
// own; in window resize mode every window keeps its proportional place.
void RescaleLayout();
