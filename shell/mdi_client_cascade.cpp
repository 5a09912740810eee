// The cascade's arithmetic: windows stepped down and right by a title bar,
// as large as the steps leave them.
#include <algorithm>

#include "shell/mdi_client.h"

std::vector<QRect> CascadeRectangles(int count, QSize area, int step)
{
    std::vector<QRect> places;
    if (count <= 0)
        return places;
    step = std::max(step, 1);
    // Steps that still leave half the area; further windows start over.
    int fitting = std::min(area.width(), area.height()) / 2 / step + 1;
    int steps = std::min(count, std::max(fitting, 1)) - 1;
    QSize size(area.width() - steps * step, area.height() - steps * step);
    for (int i = 0; i < count; ++i) {
        int offset = (i % (steps + 1)) * step;
        places.emplace_back(QPoint(offset, offset), size);
    }
    return places;
}
