#include "shell/bars.h"

#include <QToolBar>

namespace {

QToolBar* BuildBar(QWidget* frame, bool vertical, const char* name) {
  auto* bar = new QToolBar(frame);
  bar->setObjectName(name);
  bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  bar->setMovable(false);
  return bar;
}

}  // namespace

QToolBar* BuildToolBar(QWidget* frame, bool vertical) { return BuildBar(frame, vertical, "ToolBar"); }

QToolBar* BuildWindowBar(QWidget* frame, bool vertical) {
  return BuildBar(frame, vertical, "WindowBar");
}
