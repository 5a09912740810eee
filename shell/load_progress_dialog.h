// The progress dialog of a load that the interface starts (dialog 200): a
// bar that takes the keyboard, so that Esc cancels the load, and the
// percentage below it. The engine reaches it through the system layer.
#pragma once

#include <QDialog>
#include <QProgressBar>

class TProgressBar : public QProgressBar {
    Q_OBJECT

public:
    using QProgressBar::QProgressBar;

protected:
    // Esc cancels the transfer; every other key is swallowed.
    void keyPressEvent(QKeyEvent* event) override;
};

namespace Ui {
class LoadProgressDialog;
}

class TLoadProgressDialog : public QDialog {
    Q_OBJECT

public:
    TLoadProgressDialog(QWidget* owner, const QString& caption);
    ~TLoadProgressDialog() override;

    void SetText(const QString& text);
    void SetPosition(int percent);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Ui::LoadProgressDialog* ui;
};

// Makes the engine's progress dialog this one.
void InstallLoadProgressDialog();
// True when the user cancelled the load of the last dialog with Esc.
bool LoadProgressCancelled();
