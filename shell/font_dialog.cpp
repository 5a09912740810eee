/*
 * Lets the user pick a fixed-pitch screen font and writes the choice back into a LogFont. The face
 * list comes from FixedPitchFaces, which keeps the non-private families that IsFixedPitchFace
 * accepts. A change of face refills the styles, and a change of face, style or size redraws the
 * sample through Chosen. RunFontDialog seeds the dialog from the LogFont. On OK it stores the face
 * name, size, weight and slant; on cancel it returns IDCANCEL and leaves the LogFont as it was.
 */
#include "shell/font_dialog.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/options.h"
#include "shell/combo_history.h"
#include "shell/dialog_base.h"
#include "shell/frame.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"

namespace {

// The first two bound the spin box and the clamp in Select; kProbePixels is only the size fonts
// are built at for probing and style lookup, and the real size is set separately.
constexpr int kMinPixels = 6, kMaxPixels = 72, kProbePixels = 16;
// Narrow and wide letters, digits and punctuation: one width in a
// fixed-pitch face.
const char kProbeText[] = "iWm0._";
const char kSampleText[] = "AaBbYyZz 0123 ｱｲｳ 漢字";

class FontDialog : public QDialog {
public:
    FontDialog(QWidget* parent, const QFont& current)
        : QDialog(parent)
    {
        setWindowTitle(JapaneseTextFlag ? QString::fromUtf8("ﾌｫﾝﾄの指定") : QString("Font"));
        Faces = Named(new QListWidget, "faceList");
        Faces->addItems(FixedPitchFaces());
        Styles = Named(new QListWidget, "styleList");
        Size = Named(new QSpinBox, "sizeBox");
        Size->setRange(kMinPixels, kMaxPixels);
        Sample = Named(new QLabel(QString::fromUtf8(kSampleText)), "sample");
        // With kMaxPixels at 72 this is 48 pixels.
        Sample->setMinimumHeight(2 * kMaxPixels / 3);
        Sample->setFrameShape(QFrame::StyledPanel);
        auto* grid = new QGridLayout(this);
        grid->addWidget(Label("ﾌｫﾝﾄ名(&F):", Faces), 0, 0);
        grid->addWidget(Label("ｽﾀｲﾙ(&Y):", Styles), 0, 1);
        grid->addWidget(Label("ｻｲｽﾞ(&S):", Size), 0, 2);
        grid->addWidget(Faces, 1, 0);
        grid->addWidget(Styles, 1, 1);
        grid->addWidget(Size, 1, 2, Qt::AlignTop);
        grid->addWidget(Sample, 2, 0, 1, 3);
        grid->addLayout(Buttons(), 3, 0, 1, 3);
        // The style now selected is passed on, so switching faces keeps that style name when the
        // new face has it.
        connect(Faces, &QListWidget::currentTextChanged, this, [this] { FillStyles(CurrentStyle()); });
        connect(Styles, &QListWidget::currentTextChanged, this, [this] { ShowSample(); });
        connect(Size, &QSpinBox::valueChanged, this, [this] { ShowSample(); });
        // Runs after the connections, so the signals it fires already refill the styles and redraw
        // the sample.
        Select(current);
    }

    QFont Chosen() const
    {
        // The database font carries the style's weight and slant. Family and pixel size are then
        // set on it, so a face that Select inserted but the database does not list is still kept.
        QFont font = QFontDatabase::font(Face(), CurrentStyle(), kProbePixels);
        font.setFamily(Face());
        font.setPixelSize(Size->value());
        return font;
    }

private:
    template <class Widget> static Widget* Named(Widget* widget, const char* name)
    {
        widget->setObjectName(name);
        return widget;
    }
    QLabel* Label(const char* text, QWidget* buddy)
    {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(buddy);
        return label;
    }
    QHBoxLayout* Buttons()
    {
        auto* row = new QHBoxLayout;
        row->addStretch();
        const std::pair<const char*, const char*> buttons[] = {{"ok", "OK"}, {"cancel", "ｷｬﾝｾﾙ"}, {"help", "ﾍﾙﾌﾟ(&H)"}};
        // Each button is told apart by its object name. OK is the default and accepts, cancel
        // rejects, and help goes to the frame window only while one exists.
        for (auto [name, text] : buttons) {
            auto* button = Named(new QPushButton(QString::fromUtf8(text)), name);
            row->addWidget(button);
            if (std::strcmp(name, "ok") == 0) {
                button->setDefault(true);
                connect(button, &QPushButton::clicked, this, &QDialog::accept);
            } else if (std::strcmp(name, "cancel") == 0) {
                connect(button, &QPushButton::clicked, this, &QDialog::reject);
            } else {
                connect(button, &QPushButton::clicked, this, [this] {
                    if (MainFrameWindow)
                        MainFrameWindow->CommonDialogHelp(this);
                });
            }
        }
        return row;
    }

    // Both return an empty string while their list has no current item.
    QString Face() const { return Faces->currentItem() ? Faces->currentItem()->text() : QString(); }
    QString CurrentStyle() const { return Styles->currentItem() ? Styles->currentItem()->text() : QString(); }

    // The face the window really shows (its layout may name one that is not
    // installed), listed even when it is not fixed-pitch.
    void Select(const QFont& font)
    {
        QFontInfo info(font);
        QList<QListWidgetItem*> found = Faces->findItems(info.family(), Qt::MatchFixedString);
        QListWidgetItem* item = found.isEmpty() ? nullptr : found.front();
        // A face missing from the list, such as one that is not fixed-pitch, is inserted at the
        // top so it can still be selected.
        if (!item) {
            Faces->insertItem(0, info.family());
            item = Faces->item(0);
        }
        // A window at 80 pixels opens the dialog at 72, one at 4 opens it at 6.
        Size->setValue(std::clamp(info.pixelSize(), kMinPixels, kMaxPixels));
        Faces->setCurrentItem(item);
        // setCurrentItem's signal has already filled the styles, choosing the regular one. This
        // second call comes after it, so the font's own style wins when the face has it.
        FillStyles(QFontDatabase::styleString(info));
    }

    // The face's styles, the given one chosen when the face has it, else
    // the face's regular style.
    void FillStyles(const QString& wanted)
    {
        Styles->clear();
        Styles->addItems(QFontDatabase::styles(Face()));
        // A face with no listed styles still gets one row: the style string of a plain font of
        // that face.
        if (Styles->count() == 0)
            Styles->addItem(QFontDatabase::styleString(QFont(Face())));
        QList<QListWidgetItem*> found = Styles->findItems(wanted, Qt::MatchFixedString);
        // MatchFixedString compares without regard to case.
        Styles->setCurrentItem(found.isEmpty() ? RegularStyle() : found.front());
        ShowSample();
    }

    // The upright style whose weight is nearest the normal one; the font
    // database lists the styles in no particular order (an oblique may come
    // first). Oblique styles count as upright in its italic flag, so the
    // slant is read from the font the style makes.
    QListWidgetItem* RegularStyle() const
    {
        // The first row stands when no style is upright.
        QListWidgetItem* best = Styles->item(0);
        int bestDistance = INT_MAX;
        for (int row = 0; row < Styles->count(); ++row) {
            const QString style = Styles->item(row)->text();
            if (QFontDatabase::font(Face(), style, kProbePixels).style() != QFont::StyleNormal)
                continue;
            // Only a strictly smaller distance replaces the best one. Of two styles the same
            // distance from normal, the earlier row stays.
            const int distance = std::abs(QFontDatabase::weight(Face(), style) - QFont::Normal);
            if (distance < bestDistance) {
                best = Styles->item(row);
                bestDistance = distance;
            }
        }
        return best;
    }

    void ShowSample() { Sample->setFont(Chosen()); }

    QListWidget* Faces;
    QListWidget* Styles;
    QSpinBox* Size;
    QLabel* Sample;
};

}   // namespace

bool IsFixedPitchFace(const QString& face)
{
    // The database's own flag is enough to accept a face; otherwise its letters are measured.
    if (QFontDatabase::isFixedPitch(face))
        return true;
    QFont font(face);
    font.setPixelSize(kProbePixels);
    // A face that is not installed is measured in its stand-in.
    if (QFontInfo(font).family().compare(face, Qt::CaseInsensitive) != 0)
        return false;
    QFontMetrics metrics(font);
    // Every probe letter must have the same advance as the first; one mismatch rejects the face.
    const int width = metrics.horizontalAdvance(QLatin1Char(kProbeText[0]));
    for (const char* probe = kProbeText + 1; *probe; ++probe)
        if (metrics.horizontalAdvance(QLatin1Char(*probe)) != width)
            return false;
    return true;
}

QStringList FixedPitchFaces()
{
    QStringList faces;
    // Private families are never offered.
    for (const QString& face : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(face) && IsFixedPitchFace(face))
            faces << face;
    return faces;
}

int RunFontDialog(QWidget* parent, LogFont& font)
{
    FontDialog dialog(parent, YFont(font));
    dialog.adjustSize();
    CenterWindowOverFrame(&dialog);
    if (RunDialog(dialog) != QDialog::Accepted)
        return IDCANCEL;
    QFont chosen = dialog.Chosen();
    // The name is converted to Shift JIS and clipped one byte short of the field. The field is
    // zeroed before the copy, so the name always ends with a zero byte.
    std::string face = ClipSjisText(QStringToSjis(chosen.family()).toStdString(), sizeof font.lfFaceName - 1);
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.data(), face.size());
    // The pixel size is stored negated: 14 pixels becomes -14. A width of 0 leaves the width to
    // the face.
    font.lfHeight = -chosen.pixelSize();
    font.lfWidth = 0;
    font.lfWeight = chosen.weight();
    font.lfItalic = chosen.italic();
    return IDOK;
}
