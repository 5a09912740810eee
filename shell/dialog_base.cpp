/*
 * Runs the shell's modal dialogs and holds the helpers they share. Execute calls the subclass's
 * SetupWindow, sizes the dialog, centres it over the main frame and hands it to RunDialog.
 * RunDialog focuses the first field and either runs exec or, when DialogTestHook is set, shows the
 * dialog and lets the hook drive it. BindHistory fills a combo from its history and installs one
 * filter per combo, so that Enter keeps the typed text rather than an inline completion.
 * AddToComboHistory pushes the combo's text and binds again.
 */
#include "shell/dialog_base.h"

#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "engine/handover.h"
#include "platform/system/message_box.h"
#include "shell/combo_history.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/help_window.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"

// When set, RunDialog calls it in place of exec; the answer is whatever done() recorded while it
// ran.
std::function<void(QDialog&)> DialogTestHook;

void PressDialogButton(QDialog& dialog, const char* button)
{
    if (auto* push = dialog.findChild<QPushButton*>(button))
        push->click();
}

QPoint CenteredPosition(const QSize& window, const QRect& frame, const QSize& screen)
{
    // Worked example: a frame at 100, width 800, and a window of 300 give 100+250=350. On a
    // 500-wide screen, 350+300 is past the edge, so the window moves to 200. A negative position
    // becomes 0.
    auto place = [](int origin, int frameSize, int size, int screenSize) {
        int at = origin + (frameSize - size) / 2;
        if (at < 0)
            return 0;
        return at + size > screenSize ? std::max(0, screenSize - size) : at;
    };
    return QPoint(place(frame.x(), frame.width(), window.width(), screen.width()),
                  place(frame.y(), frame.height(), window.height(), screen.height()));
}

void CenterWindowOverFrame(QWidget* window)
{
    if (!MainFrameWindow)
        return;
    QWidget* frame = MainFrameWindow;
    QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a huge size keeps clamping from moving the window.
    QSize screenSize = screen ? screen->geometry().size() : QSize(1 << 20, 1 << 20);
    window->move(CenteredPosition(window->frameGeometry().size(), frame->frameGeometry(), screenSize));
}

std::string ComboText(const QComboBox* combo)
{
    return ClipSjisText(QStringToSjis(combo->currentText()).toStdString(), kHistoryTextBytes);
}

std::string EditText(const QLineEdit* edit, size_t limit)
{
    return ClipSjisText(QStringToSjis(edit->text()).toStdString(), limit);
}

namespace {

// The history's inline completion is taken by Right, End or a click in the
// list; Enter presses OK with the text as typed: the completed part, still
// selected after the typed prefix, goes first. The keys reach the combo box,
// which hands them to its edit itself.
class TypedTextOnEnter : public QObject {
public:
    static constexpr const char* kName = "typedTextOnEnter";

    explicit TypedTextOnEnter(QComboBox* combo)
        : QObject(combo)
    {
        setObjectName(kName);
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QLineEdit* edit = static_cast<QComboBox*>(watched)->lineEdit();
        // Only a selection that is exactly the completed tail is cut off, so Enter submits what
        // was typed. Returning false lets the combo still handle Enter.
        if (edit && event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event)) &&
            ShowsCompletion(edit))
            edit->setText(edit->text().left(edit->selectionStart()));
        return false;
    }

private:
    static bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }
    static bool ShowsCompletion(const QLineEdit* edit)
    {
        const QCompleter* completer = edit->completer();
        if (!completer || !edit->hasSelectedText())
            return false;
        const qsizetype typed = completer->completionPrefix().size();
        // A non-empty prefix is required: the select-all from BindHistory starts at 0, so it is
        // not taken for a completion.
        return typed > 0 && edit->selectionStart() == typed && edit->selectionEnd() == edit->text().size();
    }
};

}   // namespace

void BindHistory(QComboBox* combo, const TComboBoxData* history)
{
    // The filter is found by its name, so binding again does not stack a second one. The combo
    // owns it as its parent.
    if (!combo->findChild<QObject*>(TypedTextOnEnter::kName, Qt::FindDirectChildrenOnly))
        new TypedTextOnEnter(combo);
    combo->clear();
    if (!history)
        return;
    for (const std::string& text : history->Strings)
        combo->addItem(SjisToQString(text.c_str()));
    combo->setEditText(SjisToQString(history->Selection.c_str()));
    // Selected, so that typing replaces the last text.
    if (QLineEdit* edit = combo->lineEdit())
        edit->selectAll();
}

std::string AddToComboHistory(QComboBox* combo, TComboBoxData* history)
{
    std::string text = ComboText(combo);
    if (!history)
        return text;
    AddToComboHistory(*history, text);
    // Binding again refills the list, so the new entry shows first and comes selected.
    BindHistory(combo, history);
    return text;
}

TDataDialog::TDataDialog(QWidget* parent, unsigned helpContext)
    : QDialog(parent)
    , HelpContext(helpContext)
{
}

// A template without Cancel or Help (the about box) leaves them out.
void TDataDialog::Connect()
{
    auto bind = [this](const char* name, auto action) {
        if (auto* button = findChild<QPushButton*>(name))
            connect(button, &QPushButton::clicked, this, action);
    };
    bind("ok", [this] { CmOk(); });
    bind("cancel", [this] { CmCancel(); });
    bind("help", [this] { ShowHelpTopic(HelpContext); });
}

// Esc and the close box come here as reject: they cancel as the button does.
int TDataDialog::Execute()
{
    SetupWindow();
    adjustSize();
    CenterWindowOverFrame(this);
    // Accepted becomes IDOK. Anything else is IDCANCEL, including a test hook that never pressed
    // OK.
    return RunDialog(*this) == Accepted ? IDOK : IDCANCEL;
}

namespace {

QWidget* FirstField(QDialog& dialog)
{
    // A field the dialog already focused wins. Otherwise the tab chain is walked until it loops
    // back, skipping widgets of other windows and those that are disabled, hidden or not
    // tab-focusable.
    if (QWidget* chosen = dialog.focusWidget())
        return chosen;
    for (QWidget* w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain())
        if (w->window() == &dialog && w->isEnabled() && w->isVisibleTo(&dialog) && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

}   // namespace

void FocusFirstField(QDialog& dialog) { FocusField(FirstField(dialog)); }

void FocusField(QWidget* field)
{
    if (field == nullptr)
        return;
    field->setFocus();
    auto* edit = qobject_cast<QLineEdit*>(field);
    // For a combo, the text to select is in its line edit. A non-editable combo has none, so
    // nothing is selected.
    if (auto* combo = qobject_cast<QComboBox*>(field))
        edit = combo->lineEdit();
    if (edit)
        edit->selectAll();
}

int RunDialog(QDialog& dialog)
{
    FocusKeeper focus;
    FocusFirstField(dialog);
    if (!DialogTestHook)
        return dialog.exec();
    dialog.show();
    DialogTestHook(dialog);
    // On the hook path exec gives no value, so result() is read after the hook returns; hide ends
    // the show.
    int result = dialog.result();
    dialog.hide();
    return result;
}

bool TDataDialog::RunAction(const std::string& text, int action)
{
    // A non-zero engine answer is a failure: it returns false at once, without ending the status
    // message.
    if (RunEngineAction(text.c_str(), action) != 0)
        return false;
    EndStatusMessage();
    return true;
}
