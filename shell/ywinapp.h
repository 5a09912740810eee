// YWinApp: the application object over Qt's application.
#pragma once

#include <QApplication>

class YMDIFrame;

class YWinApp : public QApplication {
 public:
  YWinApp(const char* name, int& argc, char** argv);
  ~YWinApp() override;

  // Builds the main window (InitMainWindow), makes it, runs the message loop.
  int Run();

 protected:
  virtual void InitMainWindow() {}
  void SetMainWindow(YMDIFrame* frame) { MainWindow = frame; }

 private:
  YMDIFrame* MainWindow = nullptr;
};
