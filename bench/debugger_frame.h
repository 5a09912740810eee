// The debugger's frame for the window benchmarks: a private working folder
// with the demo board's configuration and project file and a runtime folder
// of its own, taken before the application starts, and the frame started up
// to its first key wait. A start that fails says why on stderr and ends the
// benchmark with status 1, in place of waiting for a prompt that never comes.
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/handover.h"
#include "shell/frame.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"

namespace bench {

namespace fs = std::filesystem;

inline std::string& LastBoxText()
{
    static std::string text;
    return text;
}

inline fs::path& WorkFolder()
{
    static fs::path dir;
    return dir;
}

// The working folder goes with the benchmark.
[[noreturn]] inline void FailToStart(const char* why)
{
    std::fprintf(stderr, "the debugger did not start: %s\n", why);
    if (!LastBoxText().empty())
        std::fprintf(stderr, "its last box: %s\n", SjisToQString(LastBoxText().c_str()).toLocal8Bit().constData());
    std::fflush(stderr);
    std::error_code error;
    fs::remove_all(WorkFolder(), error);
    _exit(1);
}

// The folder becomes the current directory; the caller removes it. Without
// it, or without the board's files, the benchmark ends as a failed start.
inline fs::path MakeWorkFolder()
{
    char pattern[] = "/tmp/veldrin-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        FailToStart("no working folder could be made in /tmp");
    const fs::path dir = WorkFolder() = pattern, demo = fs::path(VELDRIN_SOURCE_ROOT) / "resources/demo";
    for (const char* file : {"RVDVR4120T.CFG", "RVDVR4120T.YPJ"}) {
        std::error_code error;
        if (!fs::copy_file(demo / file, dir / file, error))
            FailToStart(("no " + (demo / file).string() + ": " + error.message()).c_str());
    }
    fs::current_path(dir);
    fs::create_directory(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return dir;
}

// Boxes are answered with OK and the last one is kept for the failure text.
inline void StartFrame(TMDIApp& app)
{
    constexpr qint64 kStartMilliseconds = 120000;
    MessageBoxAnswerHook = [](const char* text, const char*, unsigned) {
        LastBoxText() = text;
        return IDOK;
    };
    app.InitMainWindow();
    app.Frame->Create();
    QElapsedTimer waited;
    waited.start();
    while (WindowsCreatedFlag == 0 || EngineWaitState != WaitStateKey) {
        if (FatalExitFlags & 1)
            FailToStart("the start failed");
        if (waited.elapsed() > kStartMilliseconds)
            FailToStart("no prompt after two minutes");
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

}   // namespace bench
