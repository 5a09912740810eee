// The program's version texts: the reader over the version information,
// the start-up banner and the about box, with and without the information.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/options.h"
#include "platform/system/version_info.h"
#include "resources/version_record.h"
#include "shell/cmdwindow.h"
#include "shell/command_ids.h"
#include "shell/dialog_base.h"
#include "shell/frame.h"
#include "shell/vdver.h"
#include "shell_test_main.h"

namespace {

// Another version record in the program's place while it lives.
struct RecordInPlace {
    // ReplaceModuleVersionRecord returns the record it replaced, which Old keeps so the destructor
    // can put it back. Nested holders therefore undo in reverse order.
    explicit RecordInPlace(const VersionRecord* record)
        : Old(ReplaceModuleVersionRecord(record))
    {
    }
    ~RecordInPlace() { ReplaceModuleVersionRecord(Old); }
    const VersionRecord* Old;
};

struct Texts {
    std::string name, version, copyright;
    bool operator==(const Texts&) const = default;
    friend void PrintTo(const Texts& t, std::ostream* out)
    {
        *out << t.name << " | " << t.version << " | " << t.copyright;
    }
};

// The answer is set before kCmAbout runs, since the box opens and closes inside ProcessCommand. If
// no box appears, the three strings stay empty.
Texts AboutBoxTexts()
{
    Texts shown;
    DialogAnswer answer([&](QDialog& dialog) {
        shown = {dialog.findChild<QLabel*>("static100")->text().toStdString(),
                 dialog.findChild<QLabel*>("static101")->text().toStdString(),
                 dialog.findChild<QLabel*>("static102")->text().toStdString()};
        PressDialogButton(dialog, "ok");
    });
    TestFrame().ProcessCommand(kCmAbout);
    return shown;
}

TEST(VersionTest, ReaderAnswersTheRecordsTextsAndNothingWithoutARecord)
{
    const VersionRecordText texts[] = {{"ProductName", "\"QUOTED\" NAME\""}, {"FileVersion", "2.5"}};
    const VersionRecord quoted = {0x0411, 932, texts, 2};
    {
        RecordInPlace record(&quoted);
        VDVer version;
        const char* value = nullptr;
        ASSERT_EQ(version.ProductName(value), 1);
        // The reader drops the double-quote characters, so "\"QUOTED\" NAME\"" comes back as
        // QUOTED NAME.
        EXPECT_STREQ(value, "QUOTED NAME");
        ASSERT_EQ(version.FileVersion(value), 1);
        EXPECT_STREQ(value, "2.5");
        // A missing key returns 0 and leaves the pointer as it was, which the "kept" value shows.
        value = "kept";
        EXPECT_EQ(version.LegalCopyright(value), 0);
        EXPECT_STREQ(value, "kept");
    }
    // A record under another translation: the keys name its code page.
    const VersionRecord english = {0x0409, 1252, texts + 1, 1};
    {
        RecordInPlace record(&english);
        const void* found = nullptr;
        uint32_t length = 0;
        // The block is sized by ModuleVersionInfoSize before ModuleVersionInfo fills it.
        std::vector<uint8_t> block(ModuleVersionInfoSize());
        ASSERT_TRUE(ModuleVersionInfo(static_cast<uint32_t>(block.size()), block.data()));
        // The key is the language in four hex digits followed by the code page in four: 0x0409 and
        // 1252 (0x04E4) give 040904e4.
        EXPECT_TRUE(VersionQueryValue(block.data(), "\\StringFileInfo\\040904e4\\FileVersion", &found, &length));
        // The length counts the three characters of "2.5" and their terminator.
        EXPECT_EQ(length, 4u);
        VDVer version;
        const char* value = nullptr;
        ASSERT_EQ(version.FileVersion(value), 1);
        EXPECT_STREQ(value, "2.5");
    }
    // With no record, every reader returns 0 and leaves the value untouched.
    RecordInPlace none(nullptr);
    VDVer version;
    const char* value = "kept";
    EXPECT_EQ(version.ProductName(value), 0);
    EXPECT_EQ(version.FileVersion(value), 0);
    EXPECT_EQ(version.LegalCopyright(value), 0);
    EXPECT_STREQ(value, "kept");
}

TEST(VersionTest, BannerShowsTheProductVersionAndCopyright)
{
    TestFrame();
    EXPECT_STREQ(BannerProductName, "VELDRIN-VR4120-TK");
    EXPECT_STREQ(BannerFileVersion, "1.00");
    EXPECT_NE(std::strstr(BannerCopyright, "Copyright (C)"), nullptr);
    TypeText(CommandWindow, "ver\r");
    PumpEvents();
    bool banner = false, copyright = false;
    for (int row = 0; row < 60; ++row) {
        std::string text = ScreenRowText(row);
        banner |= text == "VELDRIN-VR4120-TK  Version 1.00";
        copyright |= text == BannerCopyright;
    }
    EXPECT_TRUE(banner);
    EXPECT_TRUE(copyright);
}

TEST(VersionTest, AboutBoxShowsTheTextsOrItsPlaceholders)
{
    TestFrame();
    EXPECT_EQ(AboutBoxTexts(), (Texts{"VELDRIN-VR4120-TK", "1.00", BannerCopyright}));
    RecordInPlace none(nullptr);
    // With no record, the about box falls back to its placeholder texts instead of leaving the
    // labels empty.
    EXPECT_EQ(AboutBoxTexts(), (Texts{"name", "ver", "copyright"}));
}

}   // namespace
