// The application object of the targets that run the frame's own code
// (the shell's readers): made once for the whole run, on the offscreen
// platform, with every message box answered OK as a user would close it.
#pragma once

#include <QApplication>
#include <cstdlib>

#include "shell/message_boxes.h"

namespace fuzz {

inline void StartApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        MessageBoxAnswerHook = [](const char*, const char*, unsigned) { return IDOK; };
        return new QApplication(argc, argv);
    }();
    (void)app;
}

}   // namespace fuzz
