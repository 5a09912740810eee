#include "shell/bars.h"

#include <QToolBar>

int32_t ToolbarLayout[kToolbarLayoutSize] = {-2};
const int32_t DefaultToolbarLayout[] = {406, 407, -1, 411, 413, 414, 415, 416, -1,
                                        422, 423, -1, 419, -1, 420, -2};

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

// The bar is built empty for now, so a rebuild only empties it.
void RebuildToolBar(QToolBar* bar) {
  bar->clear();
  bar->update();
}

QToolBar* BuildWindowBar(QWidget* frame, bool vertical) {
  return BuildBar(frame, vertical, "WindowBar");
}
