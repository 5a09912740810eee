// VD_Frame: the debugger's main window. It starts the engine task on its own
// stack and runs it to its first key wait, creates the debugger windows at
// its first paint, asks before it closes, and quits the engine at the end.
#pragma once

#include <cstdint>

#include "engine/keyinput.h"  // WindowsCreatedFlag: 1 once the first paint made the windows
#include "shell/ymdiframe.h"

class VD_Frame : public YMDIFrame {
 public:
  VD_Frame(const char* title, uint16_t menuResourceId, QMdiArea* client,
           bool trackMenuSelection);
  ~VD_Frame() override;

  bool Find(CommandEvent& event) override;
  // Refreshes the data windows after a stop or a load.
  void RefreshDataWindows();

 protected:
  void SetupWindow() override;
  bool CanClose() override;
  void EvPaint() override;
  void EvDestroy() override;

 private:
  bool ShowStartupError();
  void CreateDebugWindows();
};

extern VD_Frame* MainFrameWindow;     // set once the engine waits for its first key
extern uint16_t ExitRequestedFlag;    // the user ended for the environment setup

// The order in which the first paint creates the windows of kinds 0-8 and
// 10-13: kinds by rising zOrder (then kind), each at the position of its
// zOrder when that is free, else at the first free one; the zOrders become
// the positions. Records never saved take the watch window's record first.
// Fills kinds[position - 1] for positions 1 to 13.
void FirstPaintCreationOrder(uint16_t kinds[13]);
