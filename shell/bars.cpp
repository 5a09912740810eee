#include "shell/bars.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QToolBar>

#include "shell/command_ids.h"
#include "shell/mdiapp.h"
#include "shell/menus.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell/window_icons.h"
#include "shell/ymdiframe.h"

int32_t ToolbarLayout[kToolbarLayoutSize] = {-2};
const int32_t DefaultToolbarLayout[] = {kCmLoadProgram,
                                        kCmReloadProgram,
                                        -1,
                                        kCmGo,
                                        kCmTrace,
                                        kCmStep,
                                        kCmReturn,
                                        kCmForceBreak,
                                        -1,
                                        kCmAddWatch,
                                        kCmInspect,
                                        -1,
                                        kCmHints,
                                        -1,
                                        kCmToolBarPosition,
                                        -2};

namespace {

constexpr int32_t kSeparator = -1, kLayoutEnd = -2;
constexpr int kBarFontPoints = 10, kSeparatorSize = 6, kHintSize = 512, kButtonImageSize = 16;
const char* const kCommandProperty = "command";

struct BarButton {
    int32_t bitmap, command;   // kSeparator: a separator
};

const BarButton kWindowBarButtons[] = {
    {kCmToolBarPosition, kCmWindowBarPosition},
    {kSeparator, kSeparator},
    {kCmActivateCode, kCmActivateCode},
    {kCmActivateCommand, kCmActivateCommand},
    {kCmActivateWatch, kCmActivateWatch},
    {kCmActivateWatch + 1, kCmActivateWatch + 1},
    {kCmActivateWatch + 2, kCmActivateWatch + 2},
    {kCmActivateWatch + 3, kCmActivateWatch + 3},
    {kCmActivateWatch + 4, kCmActivateWatch + 4},
    {kCmActivateWatch + 5, kCmActivateWatch + 5},
    {kCmActivateWatch + 6, kCmActivateWatch + 6},
    {kCmActivateWatch + 7, kCmActivateWatch + 7},
    {kCmActivateHistory, kCmActivateHistory},
    {kCmActivateIo, kCmActivateIo},
    {kSeparator, kSeparator},
    {kCmActivateCode1, kCmActivateCode1},
};

YMDIFrame* FrameOf(QToolBar* bar) { return dynamic_cast<YMDIFrame*>(bar->parentWidget()); }

uint32_t HintMode()
{
    auto* app = dynamic_cast<TMDIApp*>(QCoreApplication::instance());
    return app ? app->HintMode : kHintOnEnter;
}

void ShowHint(int32_t command, bool shown)
{
    if (MainStatusBar == nullptr)
        return;
    char hint[kHintSize];
    bool found = shown && CommandHintText(static_cast<uint16_t>(command), hint, sizeof hint);
    MainStatusBar->SetHintText(found ? hint : nullptr);
}

// Runs the enable pass when the bar shows (the application's idle pass
// runs it after that); shows a button's hint as the hint mode says.
class BarWatcher : public QObject {
public:
    explicit BarWatcher(QToolBar* bar)
        : QObject(bar)
        , Bar(bar)
    {
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Bar) {
            if (event->type() == QEvent::Show)
                UpdateBarButtons(Bar);
            return false;
        }
        QVariant command = watched->property(kCommandProperty);
        if (!command.isValid())
            return false;
        uint32_t mode = HintMode();
        QEvent::Type type = event->type();
        if ((mode == kHintOnEnter && type == QEvent::Enter) ||
            (mode == kHintWhilePressed && type == QEvent::MouseButtonPress))
            ShowHint(command.toInt(), true);
        else if ((mode == kHintOnEnter && type == QEvent::Leave) ||
                 (mode == kHintWhilePressed && type == QEvent::MouseButtonRelease))
            ShowHint(command.toInt(), false);
        return false;
    }

private:
    QToolBar* Bar;
};

BarWatcher* WatcherOf(QToolBar* bar)
{
    for (QObject* child : bar->children())
        if (auto* watcher = dynamic_cast<BarWatcher*>(child))
            return watcher;
    return nullptr;
}

void AddButton(QToolBar* bar, BarButton button)
{
    if (button.command == kSeparator) {
        bar->addSeparator();
        return;
    }
    QAction* action = bar->addAction(DebuggerIcon(static_cast<uint16_t>(button.bitmap)), QString());
    action->setData(button.command);
    action->setEnabled(false);
    uint16_t command = static_cast<uint16_t>(button.command);
    char hint[kHintSize];
    const char* caption = nullptr;
    if (CommandHintText(command, hint, sizeof hint, &caption) && caption)
        action->setToolTip(SjisToQString(caption));
    QObject::connect(action, &QAction::triggered, bar, [bar, command] {
        if (YMDIFrame* frame = FrameOf(bar))
            frame->ProcessCommand(command);
    });
    if (QWidget* widget = bar->widgetForAction(action)) {
        widget->setProperty(kCommandProperty, button.command);
        widget->installEventFilter(WatcherOf(bar));
    }
}

void FillToolBar(QToolBar* bar)
{
    for (int index = 0; index < kToolbarLayoutSize && ToolbarLayout[index] != kLayoutEnd; ++index)
        AddButton(bar, {ToolbarLayout[index], ToolbarLayout[index]});
}

QToolBar* BuildBar(QWidget* frame, bool vertical, int id)
{
    auto* bar = new QToolBar(frame);
    bar->setObjectName(QString::number(id));
    bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    bar->setMovable(false);
    bar->setIconSize(QSize(kButtonImageSize, kButtonImageSize));   // the images' own size
    QFont font = bar->font();
    font.setPointSize(kBarFontPoints);
    font.setBold(false);
    font.setItalic(false);
    bar->setFont(font);
    bar->setStyleSheet(QString("QToolBar::separator { width: %1px; height: %1px; }").arg(kSeparatorSize));
    new BarWatcher(bar);
    return bar;
}

}   // namespace

QToolBar* BuildToolBar(QWidget* frame, bool vertical)
{
    QToolBar* bar = BuildBar(frame, vertical, kToolBarId);
    FillToolBar(bar);
    return bar;
}

QToolBar* BuildWindowBar(QWidget* frame, bool vertical)
{
    QToolBar* bar = BuildBar(frame, vertical, kWindowBarId);
    for (const BarButton& button : kWindowBarButtons)
        AddButton(bar, button);
    return bar;
}

void RebuildToolBar(QToolBar* bar)
{
    bar->clear();
    FillToolBar(bar);
    if (bar->isVisible())
        UpdateBarButtons(bar);
}

void UpdateBarButtons(QToolBar* bar)
{
    YMDIFrame* frame = FrameOf(bar);
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        bool enabled = frame && frame->IsCommandEnabled(static_cast<uint16_t>(action->data().toInt()));
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
    }
}
