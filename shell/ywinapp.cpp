#include "shell/ywinapp.h"

#include "shell/ymdiframe.h"

YWinApp::YWinApp(const char* name, int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(name);
  setQuitOnLastWindowClosed(true);
}

YWinApp::~YWinApp() { delete MainWindow; }

int YWinApp::Run() {
  InitMainWindow();
  if (MainWindow == nullptr) return -1;
  MainWindow->Create();
  return exec();
}
