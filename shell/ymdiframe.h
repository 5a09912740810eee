// YMDIFrame: the main frame, an MDI frame around its client area with the
// decorations (bars) of a decorated frame. Qt's event functions call the
// Ev... handlers; menu commands go to the active child's response table
// first, then to the client's, the frame's and the application's.
#pragma once

#include <QMainWindow>
#include <cstdint>

#include "shell/response_table.h"

class QMdiArea;
class QMenu;
class YMDIChild;

class YMDIFrame : public QMainWindow {
    Q_OBJECT

public:
    YMDIFrame(const char* title, uint16_t menuResourceId, QMdiArea* client, bool trackMenuSelection);
    ~YMDIFrame() override;

    QMdiArea* GetClientWindow() const { return Client; }
    // The child in the client's active frame; null when none is active.
    YMDIChild* ActiveChild() const;
    // Makes the window: SetupWindow, then shows it.
    void Create();
    // Closes the frame once the current message is handled (CanClose decides).
    // A close already asked for is not asked twice.
    void CloseWindow(int returnValue);
    bool IsClosing() const { return ClosePending || Closing; }

    // Runs a command through the response tables; false when none has it.
    bool ProcessCommand(uint16_t id);
    bool IsCommandEnabled(uint16_t id);
    virtual bool Find(CommandEvent& event) { return false; }
    // One command event through the active child, the frame and the
    // application, in that order; false when none has the id.
    bool Dispatch(CommandEvent& event);
    // A menu of the frame's (the menu bar's or a window's pop-up) is about
    // to open, its items' states already asked for.
    virtual void EvInitMenuPopup(QMenu* popup) { }

protected:
    virtual void SetupWindow() { }
    virtual bool CanClose() { return true; }
    virtual void EvPaint() { }
    virtual void EvSize(const QSize& size) { }
    virtual void EvDestroy() { }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* Client;
    bool Destroyed = false;
    bool ClosePending = false;
    bool Closing = false;
};
