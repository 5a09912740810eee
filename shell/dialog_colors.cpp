// The window colours: a copy of the layout records is edited, one colour
// at a time with the red, green and blue bars, shown on a sample, and goes
// back on OK.
#include <QEvent>
#include <QFontDatabase>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <cstring>

#include "shell/colorref.h"
#include "shell/dialog_base.h"
#include "shell/layout_keys.h"
#include "shell/mdiapp.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "ui_window_colors.h"

namespace {

// The working copy covers the first 15 layout records, copied in and written back whole.
constexpr int kEditedRecords = 15;
// Each listed kind gives two rows: index 0, the row background in the sample, then index 1, its
// text.
constexpr int kListedKinds = KindCode + 1;
// The extra last row edits colour 2 of the code record, drawn as the line numbers in the sample.
constexpr int kLineNumberEntry = 2 * kListedKinds;   // the code window's highlight
constexpr int kSampleRows = 16;
constexpr int kCursorRow = 2;
const char kSampleText[] = "VELDRIN";

const char* const kTextNames[kListedKinds] = {
    "Watch Text", "Memory Text",  "Register Text", "Stack Text", "Local Text",   "Back Trace Text", "Break Text",
    "Memo Text",  "History Text", "Inspect Text",  "I/O Text",   "Command Text", "Code Text"};

}   // namespace

namespace dialogs {

class SetupColorDialog : public TFormDialog<Ui::WindowColorsDialog> {
public:
    explicit SetupColorDialog(QWidget* parent)
        : TFormDialog(parent, 1056)
    {
        Bars[0] = ui.bar100, Bars[1] = ui.bar101, Bars[2] = ui.bar102;
        for (QScrollBar* bar : Bars) {
            bar->setRange(0, 255);
            bar->setSingleStep(1);
            bar->setPageStep(16);
            // Any bar movement stores the three bars as the current colour and repaints the
            // sample.
            connect(bar, &QScrollBar::valueChanged, this, [this] { StoreColour(); });
        }
        connect(ui.list103, &QListWidget::currentRowChanged, this, [this](int row) { SelectEntry(row); });
        ui.sample104->installEventFilter(this);
    }

protected:
    void SetupWindow() override
    {
        std::memcpy(Records, WindowLayoutTable, sizeof Records);
        // Code window 1, and any kind past the list, edit the code window's colours.
        Kind = ActiveWindowKind == KindCode1 || ActiveWindowKind >= kListedKinds ? int(KindCode) : ActiveWindowKind;
        for (int kind = 0; kind < kListedKinds; ++kind) {
            ui.list103->addItem(LayoutKeyTexts[kind]);
            ui.list103->addItem(kTextNames[kind]);
        }
        ui.list103->addItem("Code Line No.");
        // Another row first, so that the window's own row is announced even
        // when it is the list's first; each change moves Kind.
        const int row = 2 * Kind;
        // Row + 2 always exists: for the last kind it is the line-number entry.
        ui.list103->setCurrentRow(row + 2);
        ui.list103->setCurrentRow(row);
    }
    void CmOk() override
    {
        // When the last selected entry belongs to the code window, its colours are copied to code
        // window 1, and its third colour to the history and command records.
        if (Kind == KindCode) {
            std::memcpy(Records[KindCode1].colours, Records[KindCode].colours, sizeof Records[KindCode].colours);
            Records[KindHistory].colours[2] = Records[KindCommand].colours[2] = Records[KindCode].colours[2];
        }
        // Only OK writes the copy back; Cancel drops it.
        std::memcpy(WindowLayoutTable, Records, sizeof Records);
        RedrawKind(Kind);
        if (Kind == KindCode) {
            RedrawKind(KindCode1);
            RedrawKind(KindCommand);
        }
        done(Accepted);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == ui.sample104 && event->type() == QEvent::Paint) {
            PaintSample();
            // Returning true keeps the sample widget from painting itself over the drawing.
            return true;
        }
        return TDataDialog::eventFilter(object, event);
    }

private:
    // The layout records are packed: their colours are read and written by
    // value, never through a reference.
    COLORREF Edited() const { return Records[Kind].colours[Index]; }
    void SetEdited(COLORREF colour) { Records[Kind].colours[Index] = colour; }

    void SelectEntry(int row)
    {
        if (row < 0)
            return;
        // Example: row 5 is kind 2, index 1. The line-number row maps to KindCode, index 2.
        Kind = row == kLineNumberEntry ? KindCode : row / 2;
        Index = row == kLineNumberEntry ? 2 : row % 2;
        COLORREF colour = Edited();
        // Loading keeps each bar's valueChanged from storing a half-loaded colour. Without it,
        // setting red would write the new red with the old green and blue into the new entry.
        Loading = true;
        for (int i = 0; i < 3; ++i)
            Bars[i]->setValue(colour >> (8 * i) & 0xFF);
        Loading = false;
        ui.sample104->update();
    }
    void StoreColour()
    {
        if (Loading)
            return;
        SetEdited(MakeColorRef(Bars[0]->value(), Bars[1]->value(), Bars[2]->value()));
        ui.sample104->update();
    }
    static void RedrawKind(int kind)
    {
        // A null table entry is skipped.
        if (TVDWindow* window = DebugWindowTable[kind])
            window->Redraw();
    }

    // A caption strip over rows of the sample text, the third row as the
    // cursor row; the code window's rows start with their line numbers.
    void PaintSample()
    {
        QPainter painter(ui.sample104);
        QRect area = ui.sample104->rect();
        const WindowLayoutRecord& record = Records[Kind];
        QFontMetrics caption(font());
        int captionHeight = caption.height() * 3 / 2;
        painter.fillRect(0, 0, area.width(), captionHeight, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(QRect(0, 0, area.width(), captionHeight), Qt::AlignCenter, kSampleText);
        painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        QFontMetrics text(painter.font());
        int y = captionHeight;
        for (int row = 0; row < kSampleRows && y < area.height(); ++row, y += text.height()) {
            bool cursor = row == kCursorRow;
            // Only row kCursorRow gets inverted colours, so one sample shows both the normal look
            // and the cursor look.
            auto shown = [cursor](COLORREF c) { return ToQColor(cursor ? InvertColorRef(c) : c); };
            QColor background = shown(record.colours[0]);
            painter.fillRect(0, y, area.width(), text.height(), background);
            int x = 0;
            if (Kind == KindCode) {
                // Line numbers count from 1 in four digits; for example, row 0 shows 0001|.
                QString number = QString::asprintf("%04d|", row + 1);
                painter.setPen(shown(record.colours[2]));
                painter.drawText(x, y + text.ascent(), number);
                x += text.horizontalAdvance(number);
            }
            painter.setPen(shown(record.colours[1]));
            // Each row is indented one space more than the last, so row 3 starts with three
            // spaces.
            painter.drawText(x, y + text.ascent(), QString(row, ' ') + kSampleText);
        }
    }

    WindowLayoutRecord Records[kEditedRecords];
    QScrollBar* Bars[3];
    // Kind and Index pick the colour the bars edit; SelectEntry sets both from the list row.
    int Kind = KindCode;
    int Index = 0;
    bool Loading = false;
};

}   // namespace dialogs

// Runs a fresh dialog and returns Execute's IDOK or IDCANCEL.
int SetupColorDialog(QWidget* parent) { return dialogs::SetupColorDialog(parent).Execute(); }
