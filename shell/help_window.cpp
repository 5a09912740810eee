#include "shell/help_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

#include "shell/dialog_base.h"
#include "shell/frame.h"
#include "shell/mdiapp.h"
#include "shell/sjis_text.h"

namespace {

// The help window hands the keyboard back to the window that asked for help
// when it closes, as the window system does not always do it.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent)
        : QTextBrowser(parent)
    {
    }
    QPointer<QWidget> Caller;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QTextBrowser::closeEvent(event);
        if (Caller == nullptr)
            return;
        Caller->activateWindow();
        Caller->setFocus(Qt::OtherFocusReason);
    }
};

QPointer<HelpBrowser> Viewer;

// The help folder beside the help file's place, the program directory.
QString HelpDirectory()
{
    QString file = SjisToQString(HelpFilePath ? HelpFilePath : ProgramDirectory);
    return QFileInfo(file).absolutePath() + "/help";
}

// The page's width, at most the screen less a margin, so that the whole
// window and its scroll bar stay on the screen.
QSize HelpWindowSize()
{
    const QSize wanted(720, 560), margin(40, 80);
    QScreen* screen =
        MainFrameWindow && MainFrameWindow->screen() ? MainFrameWindow->screen() : QGuiApplication::primaryScreen();
    return screen ? wanted.boundedTo(screen->availableGeometry().size() - margin) : wanted;
}

// Help asked for from a modal dialog stands over it, in front and open to
// the keyboard and mouse while the dialog waits; otherwise over the frame.
// The window system takes a new owner of a shown window only as it shows it.
void StandOver(QWidget* modal)
{
    QWidget* owner = modal ? modal : MainFrameWindow;
    Viewer->winId();
    QWindow* wanted = owner ? owner->windowHandle() : nullptr;
    QWindow* window = Viewer->windowHandle();
    if (window->transientParent() == wanted)
        return;
    Viewer->hide();
    window->setTransientParent(wanted);
}

}   // namespace

QString HelpPagePath(uint32_t context)
{
    QString page = HelpDirectory() + QString("/%1.html").arg(context);
    return QFileInfo::exists(page) ? page : HelpDirectory() + "/index.html";
}

void ShowHelpTopic(uint32_t context)
{
    if (Viewer == nullptr) {
        Viewer = new HelpBrowser(MainFrameWindow);
        Viewer->setWindowFlag(Qt::Window);
        Viewer->setOpenLinks(true);
        Viewer->resize(HelpWindowSize());
        QObject::connect(Viewer, &QTextBrowser::sourceChanged, Viewer,
                         [] { Viewer->setWindowTitle("VELDRIN Help - " + Viewer->documentTitle()); });
    }
    QWidget* caller = QApplication::focusWidget();
    if (caller && caller->window() != Viewer)
        Viewer->Caller = caller;
    Viewer->setSearchPaths({HelpDirectory()});
    Viewer->setSource(QUrl::fromLocalFile(HelpPagePath(context)));
    // A minimised help window comes back as it was.
    Viewer->setWindowState(Viewer->windowState() & ~Qt::WindowMinimized);
    StandOver(QApplication::activeModalWidget());
    Viewer->show();
    CenterWindowOverFrame(Viewer);
    Viewer->raise();
    Viewer->activateWindow();
}

QTextBrowser* HelpViewer() { return Viewer; }
