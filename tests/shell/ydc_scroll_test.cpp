// Scrolling a rectangle of a window's surface by whole rows, up and down:
// the rows move inside the surface and nothing outside the rectangle changes.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "shell/ydc.h"
#include "shell_test_main.h"

namespace {

struct ScrollCase {
  int dy;
  const char* rows;  // each row's grey level after the scroll, as digits
};

class ScrollRectTest : public ::testing::TestWithParam<ScrollCase> {};

// Rows 0-5 of 3 x 6 pixels in grey levels 0-5; the scrolled rectangle is
// columns 1-2 of rows 1-4, so column 0 and rows 0 and 5 must stay.
TEST_P(ScrollRectTest, MovesTheRowsOfTheRectangleOnly) {
  TestApplication();
  QImage image(3, 6, QImage::Format_RGB32);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgb(y, y, y));
  {
    YDC dc(&image);
    dc.ScrollRect(QRect(1, 1, 2, 4), GetParam().dy);
  }
  std::string moved, kept;
  for (int y = 0; y < 6; ++y) {
    moved += static_cast<char>('0' + qRed(image.pixel(1, y)));
    EXPECT_EQ(image.pixel(2, y), image.pixel(1, y)) << "row " << y;
    kept += static_cast<char>('0' + qRed(image.pixel(0, y)));
  }
  EXPECT_EQ(moved, GetParam().rows);
  EXPECT_EQ(kept, "012345");
}

INSTANTIATE_TEST_SUITE_P(Directions, ScrollRectTest,
                         ::testing::Values(ScrollCase{-1, "023445"},   // up: row 4 stays for the new line
                                           ScrollCase{1, "011235"},    // down: row 1 stays
                                           ScrollCase{-2, "034345"}));

}  // namespace
