/*
 * Keeps a QPlainTextEdit bound to one file. Read loads the file as Shift-JIS and turns CR LF into
 * LF. Save turns LF back into CR LF, encodes the text and replaces the file's contents. Both clear
 * the document's modified flag only on success. Find answers the edit commands from its own table.
 */
#include "shell/yeditfile.h"

#include <fstream>
#include <iterator>

#include "platform/system/file_replace.h"
#include "platform/system/files.h"
#include "shell/command_ids.h"
#include "shell/sjis_text.h"

YEditFile::YEditFile(QWidget* parent, int, const char*, int, int, int, int, const char* fileName, void*)
    : QPlainTextEdit(parent)
    , Name(fileName ? fileName : "")
{
}

bool YEditFile::Read()
{
    // Cleared first, so a failed read leaves the editor empty and unmodified.
    clear();
    document()->setModified(false);
    if (Name.empty())
        return false;
    std::ifstream in(ResolveFileName(Name.c_str()), std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QString text = SjisToQString(bytes.data(), static_cast<int>(bytes.size()));
    text.replace("\r\n", "\n");
    setPlainText(text);
    // Reset again because setPlainText counts as a change.
    document()->setModified(false);
    return true;
}

bool YEditFile::Save()
{
    if (Name.empty())
        return false;
    QString text = toPlainText();
    // Each LF becomes CR LF, which restores the file's line ends.
    text.replace("\n", "\r\n");
    QByteArray bytes = QStringToSjis(text);
    // On failure the modified flag stays set.
    if (!ReplaceFileContents(Name.c_str(), bytes.toStdString()))
        return false;
    document()->setModified(false);
    return true;
}

bool YEditFile::Find(CommandEvent& event)
{
    static const ResponseEntry<YEditFile> kResponses[] = {
        {kCmEditUndo, &YEditFile::CmEditUndo, &YEditFile::CeUndo},
        {kCmEditCut, &YEditFile::CmEditCut, &YEditFile::CeSelection},
        {kCmEditCopy, &YEditFile::CmEditCopy, &YEditFile::CeSelection},
        {kCmEditPaste, &YEditFile::CmEditPaste, &YEditFile::CePaste},
        {kCmEditDelete, &YEditFile::CmEditDelete, &YEditFile::CeSelection},
        {kCmEditClearAll, &YEditFile::CmEditClearAll, nullptr},
    };
    return SearchResponseTable(*this, kResponses, event);
}
