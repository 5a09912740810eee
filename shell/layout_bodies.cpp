#include "shell/layout_bodies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/handover.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/source_files.h"
#include "shell/layout_keys.h"
#include "shell/layout_sections.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"

namespace {

constexpr const char* kCurrentDirectoryMark = "@Current";

// The current directory that "@Current" made the base directory: while the
// base directory is still that one, it is written back as "@Current", so
// that the project keeps following its directory.
char CurrentDirectoryBase[kDirectorySize];

char* HeapCopy(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The body without the end of its line, whichever it is.
std::string WithoutLineEnd(const std::string& text) { return text.substr(0, text.find_last_not_of("\r\n") + 1); }

// The project options go in front of the command-line options. They are
// kept for the exit save even when they do not fit, so that none is lost.
void ReadOptions(const std::string& body)
{
    std::string options = WithoutLineEnd(body);
    delete[] ProjectOptionText;
    ProjectOptionText = HeapCopy(options + "\r\n");
    std::string combined = options + " " + EngineOptionText;
    if (combined.size() >= sizeof EngineOptionText) {
        char text[300];
        std::snprintf(text, sizeof text, "Option text exceeds %d bytes: %s %s", kEngineOptionTextSize - 1,
                      ProjectLayoutFile, LayoutSectionNames[SectionOpt]);
        ShowMessageBox(nullptr, text, "OPTION ERROR", MB_ICONSTOP | MB_TASKMODAL);
        return;
    }
    std::memcpy(EngineOptionText, combined.c_str(), combined.size() + 1);
}

void ReadBaseDirectory(const std::string& body)
{
    std::string directory = WithoutLineEnd(body);
    if (directory.empty() || directory == kCurrentDirectoryMark) {
        BaseDirectoryFromCurrent();
        std::memcpy(CurrentDirectoryBase, BaseDirectory, sizeof BaseDirectory);
        return;
    }
    directory.resize(std::min(directory.size(), sizeof BaseDirectory - 1));
    std::memcpy(BaseDirectory, directory.c_str(), directory.size() + 1);
    CurrentDirectoryBase[0] = 0;
}

std::string BaseDirectoryBody()
{
    if (BaseDirectory[0] == 0)
        return "";
    bool current = std::strcmp(BaseDirectory, CurrentDirectoryBase) == 0;
    return std::string(current ? kCurrentDirectoryMark : BaseDirectory) + "\r\n";
}

std::string TextOrEmpty(const char* text) { return text ? text : ""; }

}   // namespace

void ReadSectionBody(uint16_t section, const std::string& body)
{
    if (body.empty() && section != SectionDir)
        return;
    switch (section) {
    case SectionBrk:
        AccessSavedBreakpointText(body.c_str());
        break;
    case SectionOpt:
        ReadOptions(body);
        break;
    case SectionDir:
        ReadBaseDirectory(body);
        break;
    case SectionPrj:
        delete[] ProjectText;
        ProjectText = HeapCopy(body);
        break;
    default:
        break;
    }
}

std::string NewSectionBody(uint16_t section)
{
    switch (section) {
    case SectionSys:
        return LayoutRecordLines() + LayoutSettingsLines();
    case SectionUser1:
    case SectionUser2:
    case SectionUser3:
        return LayoutRecordLines();
    case SectionBrk:
        return TextOrEmpty(AccessSavedBreakpointText(nullptr));
    case SectionOpt:
        return TextOrEmpty(ProjectOptionText);
    case SectionDir:
        return BaseDirectoryBody();
    case SectionPrj:
        return TextOrEmpty(ProjectText);
    default:
        return "";
    }
}
