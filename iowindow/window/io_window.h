// TIOWindow: the debugger window of kind 10, "I/O". The definition tree of
// the target chip is a line list on the left; the register pane (TIOInfo)
// on the right decodes the entry on the cursor line. Between them lie the
// tree's scroll bar and a separator the user drags; a pop-up shows help.
#pragma once

#include <QScrollBar>
#include <QWidget>
#include <cstdint>

#include "shell/subwindow.h"

class TIOInfo;
class TIOHelp;
class TIOSeparater;
class TIOscrlbar;

class TIOWindow : public TSubWindow {
public:
    TIOWindow(QMdiArea* parent, const char* title);
    ~TIOWindow() override;

    static const char* GetClassName() { return "TSubWindow"; }

    uint32_t SplitterPos = 0;
    uint32_t SeparatorWidth = 4;
    TIOSeparater* Separator = nullptr;
    TIOInfo* Pane = nullptr;
    TIOscrlbar* TreeScrollBar = nullptr;
    TIOHelp* HelpPopup = nullptr;

    bool Find(CommandEvent& event) override;
    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    bool FindByItems(bool downward, uint32_t& start, uint32_t& count) override;
    int FindItemText(uint32_t entry, char* out) override;
    uint32_t ShowFoundItem(uint32_t entry) override;
    void Redraw() override;
    void Update(int changed) override;
    void RefreshAfterStop() override;
    void ActivateRow(uint16_t keys, const QPoint& point) override;
    bool CanClose() override;
    void SetFont(const LogFont& font) override;
    void EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    // The tree's own handling of a key, as the pane hands it on.
    void TreeKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags)
    {
        TSubWindow::EvKeyDown(key, repeatCount, flags);
    }
    void TreeChar(uint16_t key, uint16_t repeatCount, uint16_t flags) { TSubWindow::EvChar(key, repeatCount, flags); }

    void LayoutChildren(const QSize& client);
    void ShowHelp(const char* caption, uint32_t helpOffset, int x, int y, int width, int height);

    void CmShowNames();
    void CmShowTitles();
    void CmShowHelp();
    void CmReload();
    bool IsShowingNames() const;
    bool IsShowingTitles() const;
    bool CeShowHelp() const;

protected:
    void EvSize(uint16_t sizeType, const QSize& size) override;
    void EvLButtonDown(uint16_t modKeys, const QPoint& point) override;

private:
    // The pane shows the entry just selected through the cursor row.
    void Select(uint16_t entry);
    void ReloadTree();
    void ShowTitles(bool titles);
};

// The number of the entry shown on tree line `line` (from 0), 0 when none.
uint16_t IoTreeNodeAtLine(uint32_t line);

// Makes the frame build this window for kind 10.
void InstallIoWindow();
