// The frame's start: its construction with the saved settings and the
// emulator, the engine run to its first key wait, its size, and the keys
// that reach it.
#include "shell/frame.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/handover.h"
#include "engine/task.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "shell/engine_tick.h"
#include "shell/load_progress_dialog.h"
#include "shell/option_dialog.h"
#include "shell/mainwindow.h"
#include "shell/mdi_client.h"
#include "shell/mdiapp.h"
#include "shell/menus.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "shell/window_layout.h"

VD_Frame* MainFrameWindow;
char* HelpFilePath;
void* AppInstanceHandle;
uint16_t ExitRequestedFlag;

namespace {

constexpr int kHelpFilePathSize = 256;
constexpr const char* kHelpFileName = "RVDVR4120T.HLP";
constexpr const char* kMemoryRefused =
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x8A\x6D\x95\xDB\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";

}   // namespace

void SetExitRequested() { ExitRequestedFlag = 1; }

QRect ClippedFramePlacement(const WindowLayoutRecord& record, const QSize& screen, int captionButtons)
{
    int left = record.left, right = record.right;
    if (record.show == 2) {
        // Maximised: the normal edges wait in the colour fields.
        left = static_cast<int>(record.colours[0]);
        right = static_cast<int>(record.colours[1]);
    }
    int x = left, y = record.top;
    int width = std::min(right - left, screen.width());
    int height = std::min(record.bottom - record.top, screen.height());
    // The caption's buttons of the placed frame stay on the screen.
    if (x + width < captionButtons || x > screen.width() - captionButtons)
        x = 0;
    if (record.top < 0 || y > screen.height() - captionButtons)
        y = 0;
    return QRect(x, y, width, height);
}

VD_Frame::VD_Frame(const char* title, uint16_t menuResourceId, QMdiArea* client, bool trackMenuSelection)
    : YMDIFrame(title, menuResourceId, client, trackMenuSelection)
{
    delete[] HelpFilePath;
    HelpFilePath = new char[kHelpFilePathSize];
    std::string path = std::string(ProgramDirectory) + kHelpFileName;
    if (path.size() >= kHelpFilePathSize)
        path = kHelpFileName;   // never a cut path
    std::memcpy(HelpFilePath, path.c_str(), path.size() + 1);
    AppInstanceHandle = QCoreApplication::instance();
    setGeometry(0, 50, 1000, 700);
    WindowsCreatedFlag = 0;
    LoadLayoutSection(SectionOpt);
    LoadLayoutSection(SectionSys);
    if (FatalExitFlags == 0) {
        const WindowLayoutRecord& record = WindowLayoutTable[kFrameLayoutKind];
        QScreen* screen = QGuiApplication::primaryScreen();
        QSize size = screen ? screen->size() : QSize(1280, 800);
        int captionButtons = 2 * style()->pixelMetric(QStyle::PM_TitleBarButtonSize);
        // A window's position is that of its frame; its size is that of its
        // inside until the frame's edges are known.
        PlacedFrame = ClippedFramePlacement(record, size, captionButtons);
        move(PlacedFrame.topLeft());
        resize(PlacedFrame.size());
        if (record.show == 1)
            setWindowState(Qt::WindowMinimized);
        if (record.show == 2)
            setWindowState(Qt::WindowMaximized);
    }
    InstallLoadProgressDialog();
    InstallOptionDialogs();
    InstallMainMenu(*this);
    LineScratchText = new uint8_t[kLineScratchSize]();
    LineScratchAttributes = new uint8_t[kLineScratchSize]();
}

VD_Frame::~VD_Frame()
{
    if (MainFrameWindow == this)
        MainFrameWindow = nullptr;
}

bool VD_Frame::Find(CommandEvent& event) { return YMDIFrame::Find(event); }

void VD_Frame::SetupWindow()
{
    if (!AllocateEngineStack()) {
        ShowMessageBox(this, kMemoryRefused, "VELDRIN ERROR", MB_ICONSTOP | MB_TASKMODAL | MB_OK);
        FatalExitFlags |= 1;
    } else {
        PrimeEngineTask(DebuggerTaskMain);
    }
    // Run the engine to its first key wait; a parked engine stops the loop too.
    while (FatalExitFlags == 0 && EngineWaitState != WaitStateKey && !(EngineWaitState & 4)) {
        ResumeDebuggerTask();
        bool stop = (UiRequestCode == RequestMessageBox || PendingErrorCode != 0) && ShowStartupError();
        UiRequestCode = 0;   // other requests of the start-up are not served
        if (stop)
            break;
    }
    MainFrameWindow = this;
    YMDIFrame::SetupWindow();
}

// The start-up error with the question whether to end; true when the user
// ended the start.
bool VD_Frame::ShowStartupError()
{
    static char text[MessageBufferSize * 2];
    int n = std::snprintf(text, sizeof text - 1, "%s\n", BoxTextStart(MessageBuffer));
    LoadStringResource(kStringEndQuestion, text + n, static_cast<int>(sizeof text) - n);
    bool fatal = FatalExitFlags & 1;
    FatalExitFlags = 0;
    ExitRequestedFlag = 0;
    unsigned style = MB_ICONSTOP | MB_TASKMODAL | (fatal ? MB_OK : MB_OKCANCEL | MB_DEFBUTTON2);
    if (ShowMessageBox(this, text, "VELDRIN ERROR", style) != IDOK)
        return false;
    FatalExitFlags = 1;
    ExitRequestedFlag = 1;
    return true;
}

// The client shows its scroll bars by itself where the windows reach past
// it; the layout records follow the new size.
void VD_Frame::EvSize(const QSize&)
{
    if (WindowsCreatedFlag)
        RescaleLayout();
}

// A key reaches the frame itself when no window has the keyboard (after
// Tile, say): the active debugger window takes the keyboard and the key, so
// that its keys, the layout keys among them, need no click first.
void VD_Frame::keyPressEvent(QKeyEvent* event)
{
    TVDWindow* active = WindowsCreatedFlag ? DebugWindowTable[ActiveWindowKind] : nullptr;
    if (active == nullptr)
        return YMDIFrame::keyPressEvent(event);
    active->setFocus(Qt::OtherFocusReason);
    active->DeliverKeyPress(event);
}
