// The debugger's own tiling: the main group (code windows, command, watch,
// memory) in the first column, the other windows in square-ish columns
// beside it. Widths and heights are held in 16 bits, quotients truncate.
#include <cstdint>

#include "shell/mdi_client.h"
#include "shell/vdwindow.h"

const uint16_t TileOrderTable[kTileKinds] = {12, 13, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10};

namespace {

struct Column {
    int first, count;   // windows kinds[first .. first + count)
    uint16_t left, right;
};

// The smallest number of at least 2 whose square exceeds m; one less
// without a main group; 1 when only main-group windows are open.
int ColumnCount(int m, int mainCount)
{
    if (m == 0)
        return 1;
    int columns = 2;
    while (columns * columns <= m)
        ++columns;
    return mainCount == 0 ? columns - 1 : columns;
}

std::vector<Column> PlanColumns(int n, int mainCount, int width)
{
    int columns = ColumnCount(n - mainCount, mainCount);
    std::vector<Column> plan;
    uint16_t left = 0, firstWidth = 0, otherWidth = 0;
    int otherCount = 0;
    if (mainCount == 0) {
        firstWidth = otherWidth = static_cast<uint16_t>(width / columns);
        otherCount = n / columns;
    } else {
        if (columns == 1)
            firstWidth = static_cast<uint16_t>(width);
        else if (columns == 2)
            firstWidth = static_cast<uint16_t>(2 * width / 3);
        else
            firstWidth = static_cast<uint16_t>(width / 2);
        if (columns == 2 && firstWidth > 100)
            firstWidth -= 15;
        if (columns > 1) {
            otherWidth = static_cast<uint16_t>((width - firstWidth) / (columns - 1));
            otherCount = (n - mainCount) / (columns - 1);
        }
    }
    int first = 0;
    for (int index = 0; index < columns; ++index) {
        bool last = index == columns - 1;
        int count = last ? n - first : (index == 0 && mainCount ? mainCount : otherCount);
        uint16_t columnWidth = index == 0 ? firstWidth : otherWidth;
        uint16_t right = last ? static_cast<uint16_t>(width) : static_cast<uint16_t>(left + columnWidth);
        plan.push_back({first, count, left, right});
        first += count;
        left = right;
    }
    return plan;
}

// The rows of one column; the register window and the one after it share a
// slot of two rows, left and right half, when the left half holds the
// register lines; otherwise the register window has the slot to itself.
void PlaceColumn(const std::vector<uint16_t>& kinds, const Column& column, int mainCount, int height, int registerWidth,
                 std::vector<TileRect>& out)
{
    int k = column.count;
    if (k == 0)
        return;
    uint16_t firstHeight = static_cast<uint16_t>(height / k), rowHeight = firstHeight;
    if (kinds[column.first] == KindCode) {
        firstHeight = static_cast<uint16_t>(2 * height / (mainCount + 1));
        if (k > 1)
            rowHeight = static_cast<uint16_t>((height - firstHeight) / (k - 1));
    }
    uint16_t top = 0;
    for (int i = 0; i < k; ++i) {
        uint16_t kind = kinds[column.first + i];
        uint16_t middle = static_cast<uint16_t>(column.left + (column.right - column.left) / 2);
        if (kind == KindRegister && i + 1 < k && middle - column.left >= registerWidth) {
            int bottom = (k == 2 || i + 2 == k) ? height : top + 2 * rowHeight;
            out.push_back({kind, column.left, top, middle, bottom});
            out.push_back({kinds[column.first + i + 1], middle, top, column.right, bottom});
            top = static_cast<uint16_t>(bottom);
            ++i;
            continue;
        }
        int bottom = i == k - 1 ? height : top + (i == 0 ? firstHeight : rowHeight);
        out.push_back({kind, column.left, top, column.right, bottom});
        top = static_cast<uint16_t>(bottom);
    }
}

}   // namespace

std::vector<TileRect> TileRectangles(const std::vector<uint16_t>& kinds, int mainCount, int width, int height,
                                     int registerWidth)
{
    std::vector<TileRect> places;
    int n = static_cast<int>(kinds.size());
    if (n == 0)
        return places;
    for (const Column& column : PlanColumns(n, mainCount, width))
        PlaceColumn(kinds, column, mainCount, height, registerWidth, places);
    return places;
}
