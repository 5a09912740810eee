#include "platform/system/beep.h"

#include <QApplication>

namespace {
bool CountOnly = false;
unsigned Beeps = 0;
}   // namespace

void SystemBeep()
{
    ++Beeps;
    if (!CountOnly && QApplication::instance())
        QApplication::beep();
}

void SetBeepCountingOnly(bool countOnly) { CountOnly = countOnly; }

unsigned BeepCount() { return Beeps; }
