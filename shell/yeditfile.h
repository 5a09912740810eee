// YEditFile: a plain-text editor bound to one file, in place of the class
// library's file editor. The file holds Shift-JIS text with CR LF line
// ends; it is read when the editor is set up and written through a new file
// renamed over the old one, so that a failed save leaves the old text. The
// edit commands of the editor's pop-up menu come through its response table.
#pragma once

#include <QPlainTextEdit>
#include <string>

#include "shell/response_table.h"

class YEditFile : public QPlainTextEdit {
    Q_OBJECT

public:
    // The class library's arguments; only the file name is used (empty: an
    // untitled editor that never reads or writes).
    YEditFile(QWidget* parent, int id, const char* text, int x, int y, int width, int height, const char* fileName,
              void* module = nullptr);

    const std::string& FileName() const { return Name; }
    bool IsModified() const { return document()->isModified(); }
    // Reads the file into the editor; false (and the editor empty) when it
    // cannot be read.
    bool Read();
    // Writes the text to the file; false when it could not be written (the
    // text stays modified).
    bool Save();
    virtual bool Find(CommandEvent& event);

    void CmEditUndo() { undo(); }
    void CmEditCut() { cut(); }
    void CmEditCopy() { copy(); }
    void CmEditPaste() { paste(); }
    void CmEditDelete() { textCursor().removeSelectedText(); }
    void CmEditClearAll()
    {
        selectAll();
        textCursor().removeSelectedText();
    }
    bool CeUndo() const { return document()->isUndoAvailable(); }
    bool CeSelection() const { return textCursor().hasSelection(); }
    bool CePaste() const { return canPaste(); }

private:
    std::string Name;
};
