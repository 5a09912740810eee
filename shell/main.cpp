#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow frame;
  frame.setWindowTitle("VELDRIN-VR4120-TK");
  frame.show();
  return app.exec();
}
