// File > Load and File > Reload: the open-file dialog over the frame, the
// load through the engine, and the plug-in's notice of a loaded program.
#include <QDir>
#include <string>

#include "engine/options.h"
#include "platform/system/string_resource.h"
#include "program/load_command.h"
#include "program/source_files.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/mainwindow.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/vdwindow.h"

namespace {

constexpr unsigned kStringFilterOut = 900, kStringFilterElf = 901, kStringFilterAll = 902;
constexpr uint16_t kToolchainCwKind = 6;
constexpr uint16_t kLoadRunning = 2;
constexpr int kFilterSize = 256;

// The tool chain's filter first, then all files.
std::string LoadFilter()
{
    char filter[kFilterSize], all[kFilterSize];
    LoadStringResource(ToolchainKind == kToolchainCwKind ? kStringFilterElf : kStringFilterOut, filter, sizeof filter);
    LoadStringResource(kStringFilterAll, all, sizeof all);
    std::string text = filter;
    while (!text.empty() && text.back() == '|')
        text.pop_back();
    return text + "|" + all;
}

}   // namespace

void TMDIApp::CmLoadProgram()
{
    if (LoadProgressState == kLoadRunning)
        return;
    CloseTransientInspect();
    // The dialog keeps the file, folder and filter the user left it with;
    // its first opening starts in the base directory.
    LoadDialogData.Flags |= OFN_LONGNAMES;
    LoadDialogData.Filter = LoadFilter();
    if (LoadDialogData.InitialDir.empty())
        LoadDialogData.InitialDir = BaseDirectory;
    QString current = QDir::currentPath();
    int answer = TFileLoadVDDialog(Frame, LoadDialogData);
    QDir::setCurrent(current);
    // The load itself tells the plug-in, once.
    if (answer == IDOK)
        LoadProgramFile(LoadDialogData.FileName, false);
}

void TMDIApp::CmReloadProgram()
{
    if (LoadProgressState == kLoadRunning)
        return;
    CloseTransientInspect();
    LoadProgramFile(ProgramFileName, true);
}

bool TMDIApp::CeLoadProgram() const { return !TargetRunningOrBusy(); }

bool TMDIApp::CeReloadProgram() const { return CeLoadProgram() && ProgramFileName[0] != 0; }
