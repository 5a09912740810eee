// The project and layout file read and written through its sections. The
// cases that read settings, breakpoints or the start-up section run in a
// child process, since they change the engine's state for good.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "platform/system/file_replace.h"
#include "program/backtrace.h"
#include "program/source_files.h"
#include "program/watch_list.h"
#include "shell/bars.h"
#include "shell/command_ids.h"
#include "shell/layout_keys.h"
#include "shell/frame.h"
#include "shell/mdiapp.h"
#include "shell/project_file.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"
#include "target/registers.h"

namespace {

// Binary mode keeps each "\r\n" as written; the trailing \x1A is the same end byte that a save
// leaves (checked below). The temporary stream closes at the end of the statement.
void WriteProject(const std::string& text) { std::ofstream(ProjectLayoutFile, std::ios::binary) << text << '\x1A'; }

// Reads the file in binary, with the \x1A included.
std::string ReadProject()
{
    std::ifstream file(ProjectLayoutFile, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Returns the step number from the enclosing function when the condition fails. Each case passes
// its result to _Exit, so a child's exit code names the first failing check and 0 means that every
// check held.
#define CHECK_OR_EXIT(condition, step)                                                                                 \
    if (!(condition))                                                                                                  \
    return step

// Every section written as the exit writes it and read back as the start
// reads it gives the same records, bars, options and texts.
int RoundTripOfEverySection()
{
    // Called first in each case, before any box can come up; later checks read the box shown from
    // LastBox.
    AnswerBoxes();
    // The %DIR body @Current and the unknown %XTRA section must both come through the save
    // unchanged.
    WriteProject("%SYS\r\n%DIR\r\n@Current\r\n%XTRA\r\nkept\r\n%END\r\n");
    LoadLayoutSection(SectionDir);
    // Each kind gets values derived from its index, so records cannot be swapped unnoticed: kind 2
    // gets left -2, top 4, right 302, bottom 202, show 2 and zOrder 3. The negative edges and the
    // colours with the top bit set check that signs come through.
    for (int kind = 0; kind < kWindowKindCount; ++kind) {
        WindowLayoutRecord& r = WindowLayoutTable[kind];
        r = WindowLayoutRecord{};
        r.left = -kind, r.top = 2 * kind, r.right = 300 + kind, r.bottom = 200 + kind;
        r.show = static_cast<uint8_t>(kind % 3), r.zOrder = static_cast<uint8_t>(kind + 1);
        r.resizeFlag = static_cast<uint8_t>(kind & 1);
        r.colours[0] = 0x00FFFFFF, r.colours[1] = 0x80000000u + kind, r.colours[2] = 0x1234;
        r.lfHeight = -16, r.lfWidth = kind, r.lfWeight = 700, r.lfItalic = 1, r.lfOutPrecision = 2;
        r.lfClipPrecision = 3, r.lfQuality = 4, r.lfPitchAndFamily = 49, r.lfCharSet = 128;
        std::snprintf(r.faceName, sizeof r.faceName, "Face %d", kind);
    }
    WindowLayoutRecord records[kWindowKindCount];
    std::memcpy(records, WindowLayoutTable, sizeof records);
    // -2 ends the toolbar list, as the clearing below and the 63-entry check further down both
    // rely on.
    const int32_t bar[] = {kCmLoadProgram, -1, kCmGo, kCmExit, -2};
    std::memcpy(ToolbarLayout, bar, sizeof bar);
    BarStateFlags = 6, StatusBarShown = 0, ResizeMode = 1, SavedHintMode = 1;
    RegisterWindowFlags = 1, BacktraceWindowFlags = 2, StackWindowFlags = 3, LocalWindowFlags = 4;
    // DefaultRadix 10 is saved so that the load below can be checked to set DecimalRadixFlag to 1.
    IOWindowOptions = 6, IOSplitterPosition = 170, DefaultRadix = 10;
    // These texts are heap arrays because loading replaces them; they are freed with delete[]
    // below.
    ProjectOptionText = new char[12];
    std::strcpy(ProjectOptionText, "-XG -T4\r\n");
    ProjectText = new char[20];
    std::strcpy(ProjectText, "line 1\r\nline 2\r\n");
    for (uint16_t section : {SectionSys, SectionBrk, SectionOpt, SectionDir, SectionPrj, SectionEnd})
        SaveLayoutSection(section);
    std::string file = ReadProject();
    CHECK_OR_EXIT(file.find("%DIR\r\n@Current\r\n") != std::string::npos, 1);
    CHECK_OR_EXIT(file.find("%XTRA\r\nkept\r\n") != std::string::npos, 2);
    CHECK_OR_EXIT(file.size() > 7 && file.compare(file.size() - 7, 7, "%END\r\n\x1A") == 0, 3);

    // Everything a section holds is cleared, so the values checked after loading can only come
    // from the file.
    std::memset(WindowLayoutTable, 0, sizeof WindowLayoutTable);
    ToolbarLayout[0] = -2;
    BarStateFlags = 0, StatusBarShown = 1, ResizeMode = SavedHintMode = 0, DecimalRadixFlag = 0;
    RegisterWindowFlags = BacktraceWindowFlags = StackWindowFlags = LocalWindowFlags = 0;
    IOWindowOptions = IOSplitterPosition = 0;
    delete[] ProjectOptionText;
    delete[] ProjectText;
    ProjectOptionText = ProjectText = nullptr;
    BaseDirectory[0] = 0;
    // The options loaded from the file go before the command line's, joined by a space and without
    // the file's line end: "-XG -T4\r\n" and "-D1" give "-XG -T4 -D1".
    std::strcpy(EngineOptionText, "-D1");
    // The sections are read in another order than they were written.
    for (uint16_t section : {SectionOpt, SectionSys, SectionBrk, SectionDir, SectionPrj})
        LoadLayoutSection(section);
    CHECK_OR_EXIT(std::memcmp(records, WindowLayoutTable, sizeof records) == 0, 4);
    CHECK_OR_EXIT(std::memcmp(ToolbarLayout, bar, sizeof bar) == 0, 5);
    CHECK_OR_EXIT(BarStateFlags == 6 && StatusBarShown == 0 && ResizeMode == 1 && SavedHintMode == 1, 6);
    CHECK_OR_EXIT(RegisterWindowFlags == 1 && BacktraceWindowFlags == 2 && StackWindowFlags == 3 &&
                      LocalWindowFlags == 4 && DecimalRadixFlag == 1 && IOWindowOptions == 6 &&
                      IOSplitterPosition == 170,
                  7);
    CHECK_OR_EXIT(ProjectOptionText && std::strcmp(ProjectOptionText, "-XG -T4\r\n") == 0, 8);
    CHECK_OR_EXIT(std::strcmp(EngineOptionText, "-XG -T4 -D1") == 0, 9);
    CHECK_OR_EXIT(ProjectText && std::strcmp(ProjectText, "line 1\r\nline 2\r\n") == 0, 10);
    char current[kDirectorySize];
    GetCurrentDir(current, sizeof current);
    // @Current in %DIR is read as the current directory.
    CHECK_OR_EXIT(std::strcmp(BaseDirectory, current) == 0, 11);
    return 0;
}

// A body ends at the nearest header, whatever the order of the sections;
// a section the debugger does not know stays as it is.
int SectionsInAnotherOrder()
{
    AnswerBoxes();
    const std::string unknown = "%XTRA\r\nkept 1\r\n";
    // The %BRK body ends at the unknown %XTRA header, so the breakpoint text is the one line only.
    WriteProject("%SYS\r\n%BRK\r\nE 80001000,1\r\n" + unknown + "%PRJ\r\nproject\r\n%DIR\r\n/tmp/base\r\n%END\r\n");
    for (uint16_t section : {SectionBrk, SectionDir, SectionPrj})
        LoadLayoutSection(section);
    CHECK_OR_EXIT(SavedBreakpointText && std::strcmp(SavedBreakpointText, "E 80001000,1\r\n") == 0, 1);
    CHECK_OR_EXIT(ProjectText && std::strcmp(ProjectText, "project\r\n") == 0, 2);
    CHECK_OR_EXIT(std::strcmp(BaseDirectory, "/tmp/base") == 0, 3);
    // Saving DIR and PRJ rewrites them in place; %XTRA stays before them and the order is kept.
    SaveLayoutSection(SectionDir);
    SaveLayoutSection(SectionPrj);
    CHECK_OR_EXIT(ReadProject().find(unknown + "%PRJ\r\nproject\r\n%DIR\r\n/tmp/base\r\n%END") != std::string::npos, 4);
    return 0;
}

// The new file goes beside the old one: a write cut off by the file-size
// limit leaves the old file whole and no stray file behind.
int FailedWriteKeepsTheOldFile()
{
    AnswerBoxes();
    const std::string old = "%SYS\r\n%PRJ\r\nold\r\n%END\r\n";
    WriteProject(old);
    // 4000 bytes of project text cannot fit under the 1024-byte file-size limit set below.
    ProjectText = new char[4001];
    std::memset(ProjectText, 'p', 4000);
    ProjectText[4000] = 0;
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
    // process, so the save's error path runs.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    SaveLayoutSection(SectionPrj);
    CHECK_OR_EXIT(LastBox.text == "Can't Write RVDVR4120T.YPJ" && LastBox.title == "VELDRIN ERROR", 1);
    CHECK_OR_EXIT(ReadProject() == old + '\x1A', 2);
    int files = 0;
    // Any file whose name starts with the project file's name is counted; a count of one means
    // that only the old file is there.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files += entry.path().filename().string().rfind("RVDVR4120T.YPJ", 0) == 0;
    CHECK_OR_EXIT(files == 1, 3);
    return 0;
}

// Only the start-up read of a missing file ends the start.
int MissingFile(uint16_t section)
{
    AnswerBoxes();
    std::filesystem::remove(ProjectLayoutFile);
    // Clears the last box and the fatal flag, so the checks below see only what this load did.
    LastBox = {};
    FatalExitFlags = 0;
    LoadLayoutSection(section);
    CHECK_OR_EXIT(LastBox.text == "Can't Open RVDVR4120T.YPJ" && LastBox.title == "VELDRIN ERROR", 1);
    // Only the start-up read (SectionSys without kLayoutReload) sets FatalExitFlags to 1; the test
    // below runs both forms.
    CHECK_OR_EXIT(FatalExitFlags == (section == SectionSys ? 1 : 0), 2);
    // With no file there is nothing to write a section into, and the save reports that too.
    SaveLayoutSection(SectionSys);
    CHECK_OR_EXIT(LastBox.text == "Can't Write RVDVR4120T.YPJ", 3);
    return 0;
}

// A user layout the file lacks: its load changes nothing, its save puts it
// before %END; with no %END either nothing is written.
int AbsentUserLayout()
{
    AnswerBoxes();
    // The file has %USR1 but no %USR2.
    WriteProject("%SYS\r\n%USR1\r\n%END\r\n");
    WindowLayoutRecord before[kWindowKindCount];
    std::memcpy(before, WindowLayoutTable, sizeof before);
    ReloadLayoutSection(kLayoutReload | SectionUser2);
    CHECK_OR_EXIT(std::memcmp(before, WindowLayoutTable, sizeof before) == 0, 1);
    // The missing %USR2 is written right after %USR1 and before %END, starting with its "Watch
    // Window=" key line.
    SaveLayoutSection(SectionUser2);
    std::string file = ReadProject();
    CHECK_OR_EXIT(file.rfind("%SYS\r\n%USR1\r\n%USR2\r\nWatch Window=", 0) == 0, 2);
    CHECK_OR_EXIT(file.find("Client Window=") < file.find("%END\r\n\x1A"), 3);
    // A file with no %END: the save reports that it cannot write, and the file keeps only what
    // WriteProject put there.
    WriteProject("%SYS\r\n");
    LastBox = {};
    SaveLayoutSection(SectionUser3);
    CHECK_OR_EXIT(LastBox.text == "Can't Write RVDVR4120T.YPJ", 4);
    CHECK_OR_EXIT(ReadProject() == "%SYS\r\n\x1A", 5);
    return 0;
}

// Project options that do not fit beside the command line's are refused
// with a box, and still kept for the exit save.
int OverLongOptions()
{
    AnswerBoxes();
    // kEngineOptionTextSize characters cannot fit beside "-XG", so the load refuses them.
    const std::string options(kEngineOptionTextSize, 'o');
    WriteProject("%SYS\r\n%OPT\r\n" + options + "\r\n%END\r\n");
    std::strcpy(EngineOptionText, "-XG");
    LoadLayoutSection(SectionOpt);
    CHECK_OR_EXIT(LastBox.text.rfind("Option text exceeds", 0) == 0, 1);
    CHECK_OR_EXIT(std::strcmp(EngineOptionText, "-XG") == 0, 2);
    // The refused text is still written back whole in %OPT.
    SaveLayoutSection(SectionOpt);
    CHECK_OR_EXIT(ReadProject().find("%OPT\r\n" + options + "\r\n%END") != std::string::npos, 3);
    return 0;
}

// Records with the extreme edges and font heights a file can hold are read
// within a screen's range, the frame placed from one is on the screen, and
// a font made from one has the largest size.
int ExtremeEdges()
{
    AnswerBoxes();
    // Edges and font heights at and beyond the 32-bit limits; the memory record's first font
    // element 2147483648 does not fit a signed 32-bit value.
    WriteProject("%SYS\r\nFrame Window=[-2147483648,0,2147483647,800],0,0,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n"
                 "Memory Window=[-2147483648,-2147483648,2147483647,2147483647],0,1,[0,0,0],0,"
                 "[2147483648,0,0,0,0,0,0,0,0],\r\n"
                 "Watch Window=[0,0,100,100],0,1,[0,0,0],0,[-2147483648,0,0,0,0,0,0,0,0],\r\n"
                 "Stack Window=[0,0,100,100],0,1,[0,0,0],0,[2147483647,0,0,0,0,0,0,0,0],\r\n%END\r\n");
    LoadLayoutSection(SectionSys);
    const WindowLayoutRecord& memory = WindowLayoutTable[1];
    // Edges read out of range are clamped to ±32767.
    CHECK_OR_EXIT(memory.left == -32767 && memory.top == -32767, 1);
    CHECK_OR_EXIT(memory.right == 32767 && memory.bottom == 32767, 2);
    // A frame placed from the record with the huge edges fills the 1280×800 screen.
    QRect frame = ClippedFramePlacement(WindowLayoutTable[kFrameLayoutKind], QSize(1280, 800), 40);
    CHECK_OR_EXIT(frame == QRect(0, 0, 1280, 800), 3);
    const int32_t heights[] = {-32767, -32767, 32767};
    // Kind 1 is the memory record, 0 the watch record and 3 the stack record; all three heights
    // end at ±32767.
    const int kinds[] = {1, 0, 3};
    for (int i = 0; i < 3; ++i) {
        CHECK_OR_EXIT(WindowLayoutTable[kinds[i]].lfHeight == heights[i], 4 + i);
        // Whatever the sign of the height, the font's pixel size comes out at 32767.
        CHECK_OR_EXIT(YFont(LayoutFont(WindowLayoutTable[kinds[i]])).pixelSize() == 32767, 7 + i);
    }
    return 0;
}

// A file touched by another editor: lines that end in LF or CR alone are
// read as those that end in CR LF, in the sections, their bodies and the
// key lines.
int EveryLineEndIsTaken()
{
    AnswerBoxes();
    char current[kDirectorySize];
    GetCurrentDir(current, sizeof current);
    // The whole round runs once for each of the three line ends.
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        WriteProject("%SYS" + end + "%OPT" + end + "-T4" + end + "%DIR" + end + "@Current" + end + "%PRJ" + end +
                     "text" + end + "%END" + end);
        std::strcpy(EngineOptionText, "-XG");
        for (uint16_t section : {SectionOpt, SectionDir, SectionPrj})
            LoadLayoutSection(section);
        CHECK_OR_EXIT(std::strcmp(BaseDirectory, current) == 0, 1);
        // "-T4" from the file goes before the command line's "-XG".
        CHECK_OR_EXIT(std::strcmp(EngineOptionText, "-T4 -XG") == 0, 2);
        CHECK_OR_EXIT(ProjectText && ProjectText == "text" + end, 3);   // passed through as it stands
        // A relative base directory is kept as written.
        WriteProject("%SYS" + end + "%DIR" + end + "base" + end + "%END" + end);
        LoadLayoutSection(SectionDir);
        CHECK_OR_EXIT(std::strcmp(BaseDirectory, "base") == 0, 4);
        const std::string keys = "Watch Window=[1,2,3,4],0,5,[6,7,8],0,[9,1,2,3,4,5,6,7,8],Face" + end +
            "Memory Window=[5,6,7,8],0,5,[6,7,8],0,[9,1,2,3,4,5,6,7,8],Other" + end + "%END" + end;
        // A face name ends at whichever line end is used, so the next key line is still read.
        ReadLayoutKeyLines(keys.c_str(), false);
        CHECK_OR_EXIT(std::strcmp(WindowLayoutTable[0].faceName, "Face") == 0, 5);
        CHECK_OR_EXIT(WindowLayoutTable[1].left == 5 && std::strcmp(WindowLayoutTable[1].faceName, "Other") == 0, 6);
    }
    return 0;
}

// A base directory that is not there is reported once, at the start.
int MissingBaseDirectory()
{
    AnswerBoxes();
    const struct {
        std::string directory;
        bool reported;
    } cases[] = {{"/no/such/base", true}, {"@Current", false}, {"", false}};
    for (const auto& c : cases) {
        // An empty directory writes no body line, so %END follows %DIR directly.
        WriteProject("%SYS\r\n%DIR\r\n" + c.directory + (c.directory.empty() ? "" : "\r\n") + "%END\r\n");
        LoadLayoutSection(SectionDir);
        const int boxes = LastBox.count;
        ReportMissingBaseDirectory();
        // Only the directory that does not exist brings a box, and its text names the directory;
        // @Current and an empty body bring none.
        CHECK_OR_EXIT(LastBox.count == boxes + (c.reported ? 1 : 0), 1);
        CHECK_OR_EXIT(!c.reported || LastBox.text.find(c.directory) != std::string::npos, 2);
    }
    return 0;
}

// The "fast" style forks a child that runs the case and leaves by _Exit with its step code, so the
// parent's engine state is not changed; exit code 0 means that every check held.
TEST(ProjectFileDeathTest, LinesEndedByLfOrCrAloneAreRead)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(EveryLineEndIsTaken()), ::testing::ExitedWithCode(0), "");
}

TEST(ProjectFileDeathTest, AMissingBaseDirectoryIsReported)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(MissingBaseDirectory()), ::testing::ExitedWithCode(0), "");
}

// What saves left when their debugger was killed between writing and
// renaming goes at start; the new file of a save under way stays.
TEST(ProjectFileTest, TheStartRemovesWhatKilledSavesLeft)
{
    // Three names with a six-character suffix after a dot, made as leftovers of saves that were
    // cut off.
    const std::string left[] = {std::string(ProjectLayoutFile) + ".a1B2c3", "RVDVR4120T.DAT.zz9ZZ9", "Memo.VD.Qx7k2P"};
    for (const std::string& name : left)
        std::ofstream(name) << "cut off";
    const std::string other = std::string(ProjectLayoutFile) + ".bak";   // not a name a save makes
    std::ofstream(other) << "kept";
    // A replacement of the project file is begun and left open, so its new file exists while the
    // leftovers are removed.
    const int underWay = BeginFileReplacement(ProjectLayoutFile);
    ASSERT_GE(underWay, 0);
    RemoveSaveLeftovers();
    for (const std::string& name : left)
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
    EXPECT_TRUE(std::filesystem::exists(other));
    int files = 0;
    // Of the names starting with the project file's name and a dot, only the .bak and the open
    // replacement's file may remain.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files += entry.path().filename().string().rfind(std::string(ProjectLayoutFile) + ".", 0) == 0;
    EXPECT_EQ(files, 2) << "the .bak and the save under way";
    AbandonFileReplacement(underWay);
    std::filesystem::remove(other);
}

TEST(ProjectFileDeathTest, ExtremeEdgesAreReadWithinTheScreensRange)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(ExtremeEdges()), ::testing::ExitedWithCode(0), "");
}

TEST(ProjectFileDeathTest, OverLongOptionsAreRefusedAndKept)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(OverLongOptions()), ::testing::ExitedWithCode(0), "");
}

TEST(ProjectFileDeathTest, EverySectionSurvivesAWriteAndARead)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(RoundTripOfEverySection()), ::testing::ExitedWithCode(0), "");
}

TEST(ProjectFileDeathTest, SectionsInAnotherOrderAndUnknownOnesStayApart)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(SectionsInAnotherOrder()), ::testing::ExitedWithCode(0), "");
}

TEST(ProjectFileDeathTest, AFailedWriteLeavesTheOldFileWhole)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(FailedWriteKeepsTheOldFile()), ::testing::ExitedWithCode(0), "");
}

TEST(ProjectFileDeathTest, AMissingFileIsFatalOnlyAtTheStart)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(MissingFile(SectionSys)), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::_Exit(MissingFile(kLayoutReload | SectionSys)), ::testing::ExitedWithCode(0), "");
}

TEST(ProjectFileDeathTest, AnAbsentUserLayoutIsInsertedBeforeTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(AbsentUserLayout()), ::testing::ExitedWithCode(0), "");
}

// One malformed key line, with a check that compares the record as it was before the read with the
// record after it.
struct KeyLineCase {
    const char* line;
    void (*check)(const WindowLayoutRecord& before, const WindowLayoutRecord& after);
};

// Key lines with wrong or over-long values keep what they read before the
// wrong element, and never more than their fields hold.
TEST(ProjectFileTest, MalformedKeyLines)
{
    // A 40-character face is longer than the field holds, and a list of 100000 digits is longer
    // than any element.
    const std::string longFace(40, 'F'), longList = "[" + std::string(100000, '1') + "]";
    const std::string faceLine = "Watch Window=[1,2,3,4],0,5,[6,7,8],0,[9,1,2,3,4,5,6,7,8]," + longFace;
    const std::string listLine = "Watch Window=" + longList;
    const KeyLineCase cases[] = {
        {"Watch Window=[1,2,3,4],2,7,[10,11,-1],1,[-12,0,400,0,1,2,3,4,5]",
         [](const WindowLayoutRecord& b, const WindowLayoutRecord& a) {
             // The ninth font element, 5, becomes lfCharSet, and the colour -1 is read as
             // 0xFFFFFFFF.
             EXPECT_EQ(+a.right, 3);
             EXPECT_EQ(+a.zOrder, 7);
             EXPECT_EQ(+a.colours[2], 0xFFFFFFFFu);
             EXPECT_EQ(+a.lfCharSet, 5);
             EXPECT_STREQ(a.faceName, +b.faceName);   // no face part
         }},
        {"Watch Window=[1,2,3],2",
         [](const WindowLayoutRecord& b, const WindowLayoutRecord& a) { EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0); }},
        {"Watch Window=[1,2,3,4],0x2,7",
         [](const WindowLayoutRecord& b, const WindowLayoutRecord& a) {
             EXPECT_EQ(+a.bottom, 4);
             // Reading stops at "0x2": the rectangle is taken, while show keeps its zero and
             // zOrder keeps 9.
             EXPECT_EQ(+a.show, 0);
             EXPECT_EQ(+a.zOrder, +b.zOrder);
         }},
        {"Watch Window=[1,2,3,4],1,2,[4294967296,0,0]",
         [](const WindowLayoutRecord& b, const WindowLayoutRecord& a) {
             EXPECT_EQ(+a.zOrder, 2);
             // 4294967296 does not fit 32 bits, so the reading stops there and colours[0] keeps
             // 77.
             EXPECT_EQ(+a.colours[0], +b.colours[0]);
         }},
        {"Watch Window=[1,2,3,4],1,2,[0,0,0],0,[1,2,3,4,5,6,7,8,9,10],Face",
         [](const WindowLayoutRecord& b, const WindowLayoutRecord& a) {
             // A font list of ten elements is refused, so the height and the face keep their
             // values.
             EXPECT_EQ(+a.lfHeight, +b.lfHeight);
             EXPECT_STREQ(a.faceName, +b.faceName);
         }},
        {faceLine.c_str(),
         [](const WindowLayoutRecord&, const WindowLayoutRecord& a) {
             // The face is cut to the 31 characters that the field holds besides its terminator.
             EXPECT_EQ(std::string(a.faceName), std::string(31, 'F'));
         }},
        {listLine.c_str(),
         [](const WindowLayoutRecord& b, const WindowLayoutRecord& a) { EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0); }},
    };
    WindowLayoutRecord saved = WindowLayoutTable[0];
    for (const KeyLineCase& c : cases) {
        // Distinct values in the record show which fields a line left alone.
        WindowLayoutRecord before{};
        std::strcpy(before.faceName, "Before");
        before.zOrder = 9, before.lfHeight = -20, before.colours[0] = 77;
        WindowLayoutTable[0] = before;
        // Each line is followed by %END, as in a file.
        ReadLayoutKeyLines((std::string(c.line) + "\r\n%END\r\n").c_str(), false);
        SCOPED_TRACE(std::string(c.line).substr(0, 60));
        c.check(before, WindowLayoutTable[0]);
    }
    // Restores the watch record that the cases overwrote.
    WindowLayoutTable[0] = saved;
}

TEST(ProjectFileTest, MalformedSettingsChangeNothing)
{
    uint16_t resize = ResizeMode, flags = RegisterWindowFlags;
    int32_t bar[kToolbarLayoutSize];
    std::memcpy(bar, ToolbarLayout, sizeof bar);
    uint8_t barFlags = BarStateFlags;
    // The first value, 5, becomes BarStateFlags and the rest are toolbar entries; 70 entries are
    // more than the layout keeps.
    std::string tools = "Tool Bar=5";
    for (int i = 0; i < 70; ++i)
        tools += ",406";   // kCmLoadProgram as the file writes it
    ReadLayoutKeyLines(("ReSize Status=[1,1,1]\r\nOptWin Status=[1,1,1,1,1,1]\r\n" + tools + "\r\n").c_str(), true);
    // The wrong counts of values in the two status lines leave their settings unchanged.
    EXPECT_EQ(ResizeMode, resize);
    EXPECT_EQ(RegisterWindowFlags, flags);
    EXPECT_EQ(BarStateFlags, 5);
    // Entries 0 to 62 are kept and entry 63 holds the -2 end mark.
    EXPECT_EQ(ToolbarLayout[62], kCmLoadProgram);
    EXPECT_EQ(ToolbarLayout[63], -2);
    // Restores the toolbar and the bar flags for later tests.
    std::memcpy(ToolbarLayout, bar, sizeof bar);
    BarStateFlags = barFlags;
}

}   // namespace
