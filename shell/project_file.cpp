#include "shell/project_file.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolBar>
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/lineeditor.h"
#include "engine/options.h"
#include "platform/system/file_replace.h"
#include "platform/system/files.h"
#include "platform/system/string_resource.h"
#include "program/source_files.h"
#include "resources/message_ids.h"
#include "shell/layout_bodies.h"
#include "shell/layout_file.h"
#include "shell/layout_keys.h"
#include "shell/layout_sections.h"
#include "shell/mdi_client.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/status_bar.h"
#include "shell/vdver.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "target/emulator_calls.h"

uint16_t ResizeMode;
uint16_t SavedHintMode;
uint16_t DecimalRadixFlag;
uint16_t IOWindowOptions;
uint16_t IOSplitterPosition;
char* ProjectOptionText;
char* ProjectText;
const char* const ProjectLayoutFile = "RVDVR4120T.YPJ";

namespace {

bool ReloadRunning = false;

void ShowFileError(const char* format)
{
    char text[300];
    std::snprintf(text, sizeof text, format, ProjectLayoutFile);
    ShowMessageBox(nullptr, text, "VELDRIN ERROR", MB_ICONSTOP | MB_TASKMODAL);
}

// The file's text; a file that cannot be read is reported, and ends the
// start when it is read at start-up.
bool ReadProjectText(std::string& text, bool startup)
{
    if (ReadLayoutFile(ProjectLayoutFile, text))
        return true;
    ShowFileError("Can't Open %s");
    if (startup)
        FatalExitFlags = 1;
    return false;
}

void CopyBannerText(char* out, size_t size, int found, const char* value)
{
    size_t length = found ? std::min(std::strlen(value), size - 1) : 0;
    std::memcpy(out, value, length);
    out[length] = 0;
}

void OpenAtStartup()
{
    VDVer version(nullptr);
    const char* value = nullptr;
    int found = version.ProductName(value);
    CopyBannerText(BannerProductName, sizeof BannerProductName, found, value);
    found = version.FileVersion(value);
    CopyBannerText(BannerFileVersion, sizeof BannerFileVersion, found, value);
    found = version.LegalCopyright(value);
    CopyBannerText(BannerCopyright, sizeof BannerCopyright, found, value);
    if (EmuOpen() != 0)
        FatalExitFlags = 1;
}

// Passes 1 and 2 of the window placement, the windows taken in the order
// of their zOrders as they are before the first pass (placing a window
// activates it, which renumbers the zOrders). Windows of equal zOrder, as a
// section that names only some windows leaves them, are all placed, in the
// order of their kinds: none stays as it was, maximised say.
void ReplaceWindows()
{
    std::vector<TVDWindow*> order;
    for (int zOrder = 1; zOrder <= 13; ++zOrder)
        for (int kind = 0; kind < kDebugWindowCount; ++kind)
            if (kind != KindInspect && DebugWindowTable[kind] && WindowLayoutTable[kind].zOrder == zOrder)
                order.push_back(DebugWindowTable[kind]);
    for (int pass = 1; pass <= 2; ++pass)
        for (TVDWindow* window : order)
            window->SetupLayout(pass);
}

// Placing the windows has rewritten their records: they are read again,
// each at a size its window can take, then fitted to the client's present
// size.
void ReloadRecords(uint16_t section)
{
    ReplaceWindows();
    std::string text;
    if (!ReadProjectText(text, false))
        return;
    SectionSpan span = FindLayoutSection(text, section);
    if (span.header != std::string::npos)
        ReadLayoutKeyLines(text.c_str() + span.body, false);
    for (int kind = 0; kind < kDebugWindowCount; ++kind)
        if (kind != KindInspect && DebugWindowTable[kind])
            DebugWindowTable[kind]->FitLayoutRecord();
    RescaleLayout();
}

// The bars, hints and radix as they are now, into the settings the %SYS
// section writes. A hidden bar keeps no place.
void CaptureSettings()
{
    if (auto* app = dynamic_cast<TMDIApp*>(QCoreApplication::instance()); app && app->ToolBar) {
        uint8_t flags = 0;
        if (!app->ToolBar->isHidden())
            flags |= kToolBarShown | (app->ToolBarAtRight ? kToolBarRight : 0);
        if (app->WindowBar && !app->WindowBar->isHidden())
            flags |= kWindowBarShown | (app->WindowBarAtRight ? kWindowBarRight : 0);
        BarStateFlags = flags;
        SavedHintMode = app->HintMode == kHintWhilePressed ? 1 : 0;
    }
    if (MainStatusBar)
        StatusBarShown = MainStatusBar->isHidden() ? 0 : 1;
    DecimalRadixFlag = DefaultRadix == 10 ? 1 : 0;
}

}   // namespace

void LoadLayoutSection(uint16_t sectionAndFlag)
{
    CloseTransientInspect();
    uint16_t section = sectionAndFlag & 0xFF;
    if (section > SectionEnd)
        return;
    bool reload = section <= SectionUser3 && sectionAndFlag != SectionSys;
    std::string text;
    if (!ReadProjectText(text, !reload))
        return;
    SectionSpan span = FindLayoutSection(text, section);
    bool found = span.header != std::string::npos;
    if (section > SectionUser3) {
        if (found && span.end != std::string::npos)
            ReadSectionBody(section, text.substr(span.body, span.end - span.body));
        return;
    }
    if (found)
        ReadLayoutKeyLines(text.c_str() + span.body, !reload);
    // The emulator is opened whatever the file holds: the debugger has no
    // target otherwise.
    if (!reload) {
        ApplyStartupLayout();   // for the records the file does not give
        OpenAtStartup();
    } else if (found)
        ReloadRecords(section);
}

bool SaveLayoutSections(std::initializer_list<uint16_t> sections)
{
    CloseTransientInspect();
    std::string text;
    bool read = ReadLayoutFile(ProjectLayoutFile, text);
    // A section with no place in the file is left out; the others are
    // written all the same.
    bool placedAll = read, placedAny = false;
    for (uint16_t section : sections) {
        if (section == SectionSys)
            CaptureSettings();
        bool placed = read && section <= SectionEnd && ReplaceLayoutSection(text, section, NewSectionBody(section));
        placedAll = placedAll && placed;
        placedAny = placedAny || placed;
    }
    bool written = placedAny && WriteLayoutFile(ProjectLayoutFile, text) && placedAll;
    if (!written)
        ShowFileError("Can't Write %s");
    return written;
}

bool SaveLayoutSection(uint16_t section) { return SaveLayoutSections({section}); }

void ReloadLayoutSection(uint16_t sectionAndFlag)
{
    // A reload re-places windows, whose messages may ask for another one.
    if (ReloadRunning)
        return;
    ReloadRunning = true;
    LoadLayoutSection(sectionAndFlag);
    ReloadRunning = false;
}

void ReloadLayoutSectionLater(uint16_t sectionAndFlag)
{
    // Not once the application is gone: the windows it would place are too.
    QTimer::singleShot(0, QCoreApplication::instance(), [sectionAndFlag] { ReloadLayoutSection(sectionAndFlag); });
}

void RemoveSaveLeftovers()
{
    for (const char* name : {ProjectLayoutFile, kHistoryStateFileName, kMemoFileName})
        RemoveReplacementLeftovers(name);
}

void ReportMissingBaseDirectory()
{
    struct stat info;
    if (BaseDirectory[0] == 0 || (stat(ResolveFileName(BaseDirectory).c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
        return;
    char format[128], text[sizeof format + kDirectorySize];
    LoadStringResource(kStringBaseDirectoryMissing, format, sizeof format);
    std::snprintf(text, sizeof text, format, BaseDirectory);
    ShowMessageBox(nullptr, text, "VELDRIN ERROR", MB_ICONEXCLAMATION | MB_TASKMODAL);
}
