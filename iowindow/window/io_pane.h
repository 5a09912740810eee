// TIOInfo: the register pane on the right of the I/O window. It shows the
// entry selected in the tree (a register decoded by address, data, bits,
// masks and named fields; a form's texts and entry fields; a group's
// members), draws into a 200 x 200 character-cell screen of its own, and
// lets the user change values with the mouse and the keys, read and write
// the register, walk the tree, open help texts and copy itself as text.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/colorref.h"
#include "shell/yfont.h"

class TIOWindow;
class QPainter;
struct IoBitField;

// Cell attributes.
enum class IoCellAttr : uint8_t {
    Normal = 0,      // text colour on the background
    Highlight = 1,   // both colours inverted
    Reverse = 2,     // background = the inverted text colour, text = the inverted background
};

// How the next value entry is tested and converted.
struct IoEntrySpec {
    uint16_t radix;   // 16 or 10; bit 15: the shared form text of field (low 15 bits)
    uint16_t shift;
    uint32_t mask;
};
constexpr uint16_t kIoEntryFormText = 0x8000;

class TIOInfo : public QWidget {
public:
    static constexpr int kCells = 200;

    explicit TIOInfo(TIOWindow* window);
    ~TIOInfo() override;

    void Update(bool full);
    void SetColours(COLORREF text, COLORREF background);
    void ReplaceFont(const LogFont& font);
    void ResetCells(int mode);
    void ScrollTo(int col, int row);
    // 0 when the entry's text is accepted under EntrySpec, else 1.
    uint16_t CheckEntry(const char* text);

    // The selected register.
    void IoRefreshRegister();
    void IoReadRegisterNow();
    void IoWriteRegister();

    // The content's extent since the last reset; a new selection sets it
    // back to one cell.
    void ResetExtent();
    // Selects an entry from the pane (a parent or a member).
    void SelectFromPane(uint16_t entry, uint16_t cursor);

    // The keyboard, handed on by the I/O window while the pane works.
    void EvKeyDown(uint16_t key, uint16_t repeat, uint16_t flags);
    void EvChar(uint16_t key, uint16_t repeat, uint16_t flags);
    uint16_t LastKeyResult = 0;   // 0: the last key went on to the tree

    // The copy of the pane as text: ContentWidth columns per row, CR LF.
    std::string PageText();
    void CmPageCopy();

    int CellWidth = 8, CellHeight = 16;
    uint16_t LineGap = 0;
    uint16_t ContentWidth = 1, ContentRows = 1;
    uint16_t ScrollCol = 0, ScrollRow = 0;
    uint16_t ModifiedFlag = 0;
    uint16_t ReadButtonState = 0, WriteButtonState = 0;
    uint32_t PressedButton = 0;   // 0 none, 1 "RD", 2 "WR"
    uint32_t EntryResult = 0;
    IoEntrySpec EntrySpec{16, 0, 0xFFFFFFFF};
    std::unique_ptr<YFont> PaneFont;
    // The cells as text (for the tests and the copy): row r from column 0.
    std::string RowText(int row) const;
    IoCellAttr CellAttribute(int col, int row) const;
    int VisibleCols() const;
    int VisibleRows() const;

    // The entry box a value entry opens: the pane's hook, so that the tests
    // can answer it (returns the dialog's result and the text typed).
    using EntryRunner = int (*)(TIOInfo& pane, int col, int row, int width, const char* text, int maxLength);
    static EntryRunner RunEntry;
    // The pop-up menus: the chosen item number (from 1), 0 for none.
    using PopupRunner = int (*)(TIOInfo& pane, const std::vector<QString>& items, const std::vector<int>& flags,
                                const QPoint& global);
    static PopupRunner RunPopup;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class IoPaneLayout;
    void MakeFont();
    void Render(bool full);
    void Layout();
    void UpdateScrollRanges();
    void OnScroll(int value, bool vertical);

    // Drawing primitives into the cells (or the copy).
    void SetPos(int col, int row);
    void SetAttr(IoCellAttr attr) { CurrentAttr = attr; }
    void PutChar(char c);
    void PutString(const char* text);
    void PutStored(uint32_t ref);
    void ClearCells();

    // Mouse and keys.
    void LButtonDown(const QPoint& point);
    void LButtonUp(const QPoint& point);
    void LButtonDblClk(const QPoint& point);
    void RButtonDown(const QPoint& point);
    void ClickRegister(int col, int row, const QPoint& point);
    void ClickForm(int col, int row, const QPoint& point);
    bool KeyRegister(uint16_t key);
    bool KeyForm(uint16_t key);
    bool KeyGroup(uint16_t key);
    void KeyParent();
    void StepField(IoBitField& field, int direction);
    void ScrollIntoView(int col, int row, int width);

    // Entries and pop-ups.
    int CommandPopup(const unsigned* ids, const QPoint& global);
    void ValuesPopup(uint16_t fieldIndex, const QPoint& global);
    void EnterAddress();
    void EnterData();
    void EnterFieldValue(uint16_t fieldIndex, int col, int row);
    void EnterFormText(uint16_t fieldIndex);
    void ShowFieldHelp();
    bool Entry(int col, int row, int width, const char* text, int maxLength);

    QPoint CellOf(const QPoint& point) const;
    QPoint Global(int col, int row) const;
    uint32_t Value() const;

    TIOWindow* Window;
    COLORREF TextColour = 0, BackColour = 0xFFFFFF;
    uint16_t WriteCol = 0, WriteRow = 0;
    IoCellAttr CurrentAttr = IoCellAttr::Normal;
    bool NoExtentFlag = false;
    std::string* CopyTarget = nullptr;
    uint16_t CopyStride = 0, CopyRows = 0;
    std::vector<uint8_t> CellText, CellAttr;
    class QScrollBar* HBar;
    class QScrollBar* VBar;
    bool SettingBars = false;
};

// A field's value: the register value's bits under its mask, gathered from
// the lowest upward; and the number scattered back into the value.
uint32_t IoFieldValueOf(uint32_t value, uint32_t mask);
uint32_t IoWithFieldValue(uint32_t value, uint32_t mask, uint32_t field);
// How an entry format (`get`) converts: radix, shift and mask.
IoEntrySpec IoEntrySpecOf(const char* format);
