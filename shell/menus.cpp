#include "shell/menus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <cstring>
#include <iterator>
#include <numeric>
#include <vector>

#include "platform/system/string_resource.h"
#include "shell/command_ids.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell/vdwindow.h"
#include "shell/ymdiframe.h"
#include "shell/ywinapp.h"

namespace {

const MenuItem kFileMenu[] = {
    {kCmLoadProgram, "ﾛｰﾄﾞ(&L)..."},
    {kCmReloadProgram, "再ﾛｰﾄﾞ(&R)"},
    {0, nullptr},
    {kCmModule, "ﾓｼﾞｭｰﾙ一覧(&M)..."},
    {0, nullptr},
    {kCmExit, "終了(&X)"},
    {kMenuEnd, nullptr},
};

const MenuItem kEditMenu[] = {
    {kCmPaste, "貼り付け(&P)"},
    {kCmPageCopy, "ﾍﾟｰｼﾞｺﾋﾟｰ(&C)"},
    {kMenuEnd, nullptr},
};

const MenuItem kSearchMenu[] = {
    {kCmFind, "検索(&F)...\tF4"},
    {kCmFindNext, "次を検索(&N)"},
    {kMenuEnd, nullptr},
};

const MenuItem kRunMenu[] = {
    {kCmGo, "実行(&G)\tF5"},
    {kCmCome, "ｶｰｿﾙ位置まで実行(&C)\tF7"},
    {kCmTrace, "ﾄﾚｰｽ(&T)\tF8"},
    {kCmStep, "ｽﾃｯﾌﾟ(&S)\tF10"},
    {kCmReturn, "ﾘﾀｰﾝまで実行(&R)\tCtrl+F5"},
    {kCmForceBreak, "強制ﾌﾞﾚｰｸ(&B)"},
    {kCmBreakpoint, "ﾌﾞﾚｰｸﾎﾟｲﾝﾄ設定/解除(&P)\tF9"},
    {kMenuEnd, nullptr},
};

const MenuItem kRunMenuWithSettings[] = {
    {kMenuInclude, nullptr, kRunMenu},       {0, nullptr},
    {kCmEmulationRom, "ｴﾐｭﾚｰｼｮﾝROM(&E)..."}, {kCmCpuEnvironment, "CPU環境(&U)..."},
    {kCmCacheFlush, "ｷｬｯｼｭﾌﾗｯｼｭ(&F)..."},    {kMenuEnd, nullptr},
};

const MenuItem kViewMenu[] = {
    {kCmStatusBarShown, "ｽﾃｰﾀｽﾊﾞｰ(&S)"},
    {kCmToolBarShown, "ﾂｰﾙﾊﾞｰ(&T)"},
    {kCmWindowBarShown, "ｳｨﾝﾄﾞｳﾊﾞｰ(&W)"},
    {0, nullptr},
    {kCmHints, "ﾋﾝﾄ表示(&H)"},
    {kMenuEnd, nullptr},
};

const MenuItem kSettingsMenu[] = {
    {kCmWindowColours, "ｳｨﾝﾄﾞｳの色(&C)..."},  {kCmDisplayFont, "表示ﾌｫﾝﾄ(&F)..."},
    {kCmOptionSettings, "ｵﾌﾟｼｮﾝ(&O)..."},     {kCmToolBarSettings, "ﾂｰﾙﾊﾞｰ設定(&T)..."},
    {kCmResizeMode, "ｳｨﾝﾄﾞｳﾘｻｲｽﾞﾓｰﾄﾞ(&R)"},   {0, nullptr},
    {kCmEnvironmentSetup, "環境設定(&E)..."}, {kMenuEnd, nullptr},
};

const MenuItem kSaveLayoutMenu[] = {
    {kCmSaveLayout1, "ﾚｲｱｳﾄ&1"},
    {kCmSaveLayout2, "ﾚｲｱｳﾄ&2"},
    {kCmSaveLayout3, "ﾚｲｱｳﾄ&3"},
    {kMenuEnd, nullptr},
};

const MenuItem kWindowMenu[] = {
    {kCmCascade, "重ねて表示(&C)"},
    {kCmTile, "並べて表示(&T)"},
    {kCmArrangeIcons, "ｱｲｺﾝの整列(&I)"},
    {0, nullptr},
    {kCmRestoreLayout1, "ﾚｲｱｳﾄ&1\tCtrl+1"},
    {kCmRestoreLayout2, "ﾚｲｱｳﾄ&2\tCtrl+2"},
    {kCmRestoreLayout3, "ﾚｲｱｳﾄ&3\tCtrl+3"},
    {1, "ﾚｲｱｳﾄの保存(&S)", kSaveLayoutMenu},
    {kMenuEnd, nullptr},
};

const MenuItem kHelpMenu[] = {
    {kCmHelpContents, "目次(&C)"}, {kCmHelpKeyword, "ｷｰﾜｰﾄﾞで検索(&K)"}, {0, nullptr}, {kCmAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)..."},
    {kMenuEnd, nullptr},
};

const MenuItem kMainMenu[] = {
    {1, "ﾌｧｲﾙ(&F)", kFileMenu},
    {1, "編集(&E)", kEditMenu},
    {1, "検索(&S)", kSearchMenu},
    {1, "実行(&R)", kRunMenuWithSettings},
    {1, "表示(&V)", kViewMenu},
    {1, "設定(&O)", kSettingsMenu},
    {1, "ｳｨﾝﾄﾞｳ(&W)", kWindowMenu},
    {1, "ﾍﾙﾌﾟ(&H)", kHelpMenu},
    {kMenuEnd, nullptr},
};

// The pop-up menus by window kind; the text after the tab names the keys.
// The watch and local windows begin theirs with the same inspect and watch
// items.
const MenuItem kInspectWatchItems[] = {
    {kCmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I"},
    {kCmAddWatch, "ｳｫｯﾁ(&W)\tF7 , Ctrl+W"},
    {kMenuEnd, nullptr},
};

const MenuItem kWatchPopup[] = {
    {kMenuInclude, nullptr, kInspectWatchItems}, {kCmWatchFirst + 3, "要素の表示(&+)\tEnter"},
    {kCmWatchFirst + 2, "ｳｫｯﾁ追加(&A)..\tIns"},  {kCmWatchFirst, "取り消し(&C)\tDel"},
    {kCmWatchFirst + 1, "全て取り消し(&l)\tF3"}, {kMenuEnd, nullptr},
};

// 435 (80-bit float) has no item.
const MenuItem kMemoryPopup[] = {
    {kCmMemoryFirst, "ﾊﾞｲﾄ表示(&B)\tB"},
    {kCmMemoryFirst + 1, "ﾜｰﾄﾞ表示(&W)\tW"},
    {kCmMemoryFirst + 2, "ﾀﾞﾌﾞﾙﾜｰﾄﾞ表示(&D)\tD"},
    {kCmMemoryFirst + 3, "ｼｮｰﾄﾌﾛｰﾄ(&S)\tS , F"},
    {kCmMemoryFirst + 4, "ﾛﾝｸﾞﾌﾛｰﾄ(&L)\tL"},
    {kCmMemoryFirst + 6, "ASCII表示(&C)\tC"},
    {0, nullptr},
    {kCmMemoryFirst + 7, "16進数表示(&H)\t6 , H"},
    {kCmMemoryFirst + 8, "10進数表示(&D)\t1"},
    {0, nullptr},
    {kCmMemoryFirst + 9, "ｱﾄﾞﾚｽ設定(&A)..\tA , F7"},
    {kCmMemoryFirst + 10, "ﾃﾞｰﾀ変更(&E)..\tE , F6"},
    {kMenuEnd, nullptr},
};

const MenuItem kCpuRegisterItems[] = {
    {kCmRegisterFirst + 4, "10進数表示(&D)\tF9"},
    {kCmRegisterFirst + 6, "ｼﾝﾎﾞﾙ表示(&S)\tF6"},
    {kCmRegisterFirst + 5, "ﾒﾓﾘ表示(&M)\tF7"},
    {kMenuEnd, nullptr},
};

// Item 491's text is set as the menu opens (it names the FPU view it
// switches to); 491 and 1100 stay disabled.
const MenuItem kRegisterPopup[] = {
    {kCmRegisterFirst + 1, "初期化(&Z)\tF3"},
    {kCmRegisterFirst + 2, "ｲﾝｸﾘﾒﾝﾄ(&+)"},
    {kCmRegisterFirst + 3, "ﾃﾞｸﾘﾒﾝﾄ(&-)"},
    {kCmRegisterFirst, "値の変更(&C)\tEnter"},
    {1, "CPUﾚｼﾞｽﾀ", kCpuRegisterItems},
    {kCmRegisterCp0, "CP0ﾚｼﾞｽﾀ表示(&0)"},
    {kCmTlb, "TLBﾚｼﾞｽﾀ表示(&T)"},
    {kCmRegisterFpu, "FPUﾚｼﾞｽﾀ表示(&F)"},
    {kCmFpuPrecision, "倍精度切替(&X)"},
    {0, nullptr},
    {kCmRegister64, "64ﾋﾞｯﾄ表示(&Z)"},
    {kMenuEnd, nullptr},
};

const MenuItem kStackPopup[] = {
    {kCmStackSymbol, "ｼﾝﾎﾞﾙ表示(&S)\tF6"},
    {kCmStackAddress, "ｱﾄﾞﾚｽ表示(&A)\tF7"},
    {kMenuEnd, nullptr},
};

const MenuItem kLocalPopup[] = {
    {kMenuInclude, nullptr, kInspectWatchItems},
    {kCmLocalElements, "要素表示(&+)\tEnter"},
    {0, nullptr},
    {kCmLocalOffset, "ｵﾌｾｯﾄ(&O)\tF9"},
    {kMenuEnd, nullptr},
};

const MenuItem kBacktracePopup[] = {
    {kCmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I"}, {0, nullptr},        {kCmBacktraceLine, "ｿｰｽ(&S)\tF9"},
    {kCmBacktraceAddress, "ｱﾄﾞﾚｽ(&A)\tF7"},   {kMenuEnd, nullptr},
};

const MenuItem kBreakPopup[] = {
    {kCmBreakAdd, "ﾌﾞﾚｰｸ設定(&A)..\tIns"},
    {kCmBreakAdd + 1, "禁止(&D)\tF9,Enter"},
    {kCmBreakAdd + 2, "削除(&C)\tDel"},
    {kCmBreakAdd + 3, "全て削除(&l)\tF3"},
    {0, nullptr},
    {kCmBreakAdd + 6, "設定のｾｰﾌﾞ(&S)\tF4"},
    {kCmBreakAdd + 5, "設定のﾛｰﾄﾞ(&L)\tF6"},
    {0, nullptr},
    {kCmHardwareBreak, "ﾊｰﾄﾞｳｪｱﾌﾞﾚｰｸ(&B)..\tF7"},
    {kMenuEnd, nullptr},
};

// The memo window's own Edit menu, which stands in the bar for the frame's
// while it is active, with the Search menu; its pop-up holds both.
const MenuItem kMemoEditMenu[] = {
    {kCmEditUndo, "元に戻す(&U)"},   {0, nullptr},
    {kCmEditCut, "切り取り(&T)"},    {kCmEditCopy, "ｺﾋﾟｰ(&C)"},
    {kCmEditPaste, "貼り付け(&P)"},  {kCmEditDelete, "削除(&D)"},
    {kCmEditClearAll, "全消去(&A)"}, {kMenuEnd, nullptr},
};

const MenuItem kMemoPopup[] = {
    {kMenuInclude, nullptr, kMemoEditMenu},
    {0, nullptr},
    {kMenuInclude, nullptr, kSearchMenu},
    {kMenuEnd, nullptr},
};

const MenuItem kTracePopup[] = {
    {kCmTraceFirst, "ｱｾﾝﾌﾞﾗ(&A)\tF3"},
    {kCmTraceTimeTags, "ﾀｲﾑﾀｸﾞ(&I)"},
    {kCmTraceFirst + 1, "ｼﾞｬﾝﾌﾟ(&J)..\tF6"},
    {kCmTraceFirst + 2, "ﾋｽﾄﾘｽﾄｯﾌﾟ(&S)\tF7"},
    {0, nullptr},
    {kCmTraceEvents, "ｲﾍﾞﾝﾄ設定(&R).."},
    {kCmTraceMode, "ﾄﾚｰｽﾓｰﾄﾞ(&M).."},
    {kMenuEnd, nullptr},
};

const MenuItem kInspectPopup[] = {
    {kCmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , I , Ctrl+I"},
    {kCmAddWatch, "ｳｫｯﾁ(&W)\tF7 , W , Ctrl+W"},
    {kCmInspectFirst, "ﾋﾞｭｰ(&V)\tF8 , V , Ctrl+V"},
    {kCmInspectFirst + 1, "範囲(&R)..\tF9 , R"},
    {kCmInspectFirst + 2, "変更(&C)..\tF10 , C"},
    {kCmInspectFirst + 3, "基数変更(&D)\tF5"},
    {kMenuEnd, nullptr},
};

const MenuItem kIoPopup[] = {
    {kCmIoFirst, "略称(&N)"},
    {kCmIoFirst + 1, "名称(&T)"},
    {0, nullptr},
    {kCmIoFirst + 2, "説明文の表示(&H)"},
    {0, nullptr},
    {kCmIoFirst + 3, "定義ﾌｧｲﾙの読込み(&L)"},
    {kMenuEnd, nullptr},
};

const MenuItem kCommandPopup[] = {
    {kCmLoadProgram, "ﾛｰﾄﾞ(&L)..."},
    {kCmReloadProgram, "再ﾛｰﾄﾞ(&R)"},
    {0, nullptr},
    {kCmPaste, "貼り付け(&P)"},
    {0, nullptr},
    {kCmCommandHistory, "ｺﾏﾝﾄﾞ履歴(&H)\tShift+F2"},
    {kCmSymbolExtension, "ｼﾝﾎﾞﾙ拡張(&S)\tShift+F6"},
    {kMenuEnd, nullptr},
};

const MenuItem kCodePopup[] = {
    {kCmSourceDisasmSwitch, "ｿｰｽ/ｱｾﾝﾌﾞﾗ切替(&S)\tF3"},
    {kCmLineNumber, "行番号指定(&L)..."},
    {kCmModule, "ﾓｼﾞｭｰﾙ一覧(&M)...\tF1"},
    {kCmCodeTop, "先頭(&T)"},
    {kCmCodeBottom, "末尾(&B)"},
    {kCmCodePc, "PC位置(&P)"},
    {0, nullptr},
    {kCmFixFile, "ﾌｧｲﾙ固定(&F)"},
    {kCmFixFunction, "関数固定(&N)"},
    {kCmFlip, "ﾌﾘｯﾌﾟ(&I)"},
    {0, nullptr},
    {kCmCome, "ｶｰｿﾙ位置まで実行(&C)\tF7"},
    {kCmAddWatch, "ｳｫｯﾁに追加(&W)\tCtrl+F7"},
    {kCmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6"},
    {kMenuEnd, nullptr},
};

// Each window's own menu as it stands in the menu bar (its Object group),
// on a key letter that no menu of the frame takes.
const char* const kPopupTitles[kDebugWindowCount] = {
    "ｳｫｯﾁ(&D)", "ﾒﾓﾘ(&D)",  "ﾚｼﾞｽﾀ(&D)",   "ｽﾀｯｸ(&D)", "ﾛｰｶﾙ(&D)",  "ﾊﾞｯｸﾄﾚｰｽ(&D)", "ﾌﾞﾚｰｸ(&D)",
    "ﾒﾓ(&D)",   "ﾋｽﾄﾘ(&D)", "ｲﾝｽﾍﾟｸﾄ(&D)", "I/O(&I)",  "ｺﾏﾝﾄﾞ(&D)", "ｺｰﾄﾞ(&D)",     "ｺｰﾄﾞ(&D)",
};

const MenuItem* const kPopupTables[kDebugWindowCount] = {
    kWatchPopup, kMemoryPopup, kRegisterPopup, kStackPopup, kLocalPopup,   kBacktracePopup, kBreakPopup,
    kMemoPopup,  kTracePopup,  kInspectPopup,  kIoPopup,    kCommandPopup, kCodePopup,      kCodePopup,
};

YMDIFrame* MainFrame()
{
    auto* app = dynamic_cast<YWinApp*>(QCoreApplication::instance());
    return app ? app->GetMainWindow() : nullptr;
}

// The frame a menu works for: its own, or the application's main frame.
YMDIFrame* CommandFrame(const QPointer<YMDIFrame>& own) { return own ? own.data() : MainFrame(); }

// The enablers' answers for the menu's items, asked as it opens.
void AskEnablers(QMenu* menu, YMDIFrame* frame)
{
    for (QAction* action : menu->actions()) {
        uint16_t id = static_cast<uint16_t>(action->data().toUInt());
        if (id == 0 || !frame)
            continue;
        CommandEvent event{id, CommandEvent::Enable};
        bool answered = frame->Dispatch(event);
        action->setEnabled(answered && event.Enabled);
        action->setCheckable(event.Checked);
        action->setChecked(event.Checked);
    }
}

// An item's hint is its status tip, which the frame shows as the item is
// hovered (and clears for an item without one). The tip of a menu that did
// not open from the frame's menu bar stops at the menu: it goes on to the
// main frame.
class StatusTipToFrame : public QObject {
public:
    explicit StatusTipToFrame(QMenu* menu)
        : QObject(menu)
    {
        menu->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::StatusTip)
            return false;
        YMDIFrame* frame = MainFrame();
        return frame && QCoreApplication::sendEvent(frame, event);
    }
};

bool IsEscapePress(const QEvent* event)
{
    return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// Set while an Esc goes to the bar only to make it give the keyboard back.
bool BarLettingGo = false;

// The bar gives the keyboard back to the widget that had it before the bar
// took it, as it does on Esc.
void LetBarGo(QMenuBar* bar)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    BarLettingGo = true;
    QCoreApplication::sendEvent(bar, &escape);
    BarLettingGo = false;
}

// An Esc that closes the last open menu of the bar leaves the bar holding
// the keyboard, as Alt alone does, with nothing drawn to show it: the
// window's caret is gone and a key letter typed opens a menu again. The
// bar lets go at once, so that the window the menu was opened over has the
// keyboard again. An Esc that closes a submenu leaves its menu open.
class EscapeLeavesBar : public QObject {
public:
    explicit EscapeLeavesBar(QMenu* menu)
        : QObject(menu)
    {
        menu->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (Handling || !IsEscapePress(event))
            return false;
        Handling = true;
        QCoreApplication::sendEvent(watched, event);
        Handling = false;
        auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget());
        if (bar && QApplication::activePopupWidget() == nullptr)
            LetBarGo(bar);
        return true;
    }

private:
    bool Handling = false;
};

// With the bar holding the keyboard after Alt alone, it would take Esc only
// to give the keyboard back: that Esc goes on to the window that has the
// keyboard then, as any Esc does (while the target runs, it stops it).
class EscapeThroughBar : public QObject {
public:
    explicit EscapeThroughBar(QMenuBar* bar)
        : QObject(bar)
    {
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (BarLettingGo || !IsEscapePress(event))
            return false;
        auto* bar = static_cast<QMenuBar*>(watched);
        LetBarGo(bar);
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != bar) {
            auto* key = static_cast<QKeyEvent*>(event);
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(focus, &again);
        }
        return true;
    }
};

void FillMenu(QMenu* menu, const MenuItem* items, QPointer<YMDIFrame> frame);

QMenu* BuildMenu(const char* title, const MenuItem* items, QWidget* parent, QPointer<YMDIFrame> frame)
{
    auto* menu = new QMenu(QString::fromUtf8(title), parent);
    FillMenu(menu, items, frame);
    new StatusTipToFrame(menu);
    new EscapeLeavesBar(menu);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, frame] {
        YMDIFrame* target = CommandFrame(frame);
        AskEnablers(menu, target);
        if (target)
            target->EvInitMenuPopup(menu);
    });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [] {
        if (MainStatusBar)
            MainStatusBar->SetHintText(nullptr);
    });
    return menu;
}

void FillMenu(QMenu* menu, const MenuItem* items, QPointer<YMDIFrame> frame)
{
    for (const MenuItem* item = items; item->Id != kMenuEnd; ++item) {
        if (item->Id == kMenuInclude) {
            FillMenu(menu, item->Submenu, frame);
        } else if (item->Submenu) {
            menu->addMenu(BuildMenu(item->Text, item->Submenu, menu, frame));
        } else if (item->Id == 0) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(QString::fromUtf8(item->Text));
            uint16_t id = item->Id;
            action->setData(id);
            char hint[256];
            if (CommandHintText(id, hint, sizeof hint))
                action->setStatusTip(SjisToQString(hint));
            QObject::connect(action, &QAction::triggered, menu, [frame, id] {
                if (YMDIFrame* target = CommandFrame(frame))
                    target->ProcessCommand(id);
            });
        }
    }
}

// A pop-up menu once built lives as long as the frame it was made for.
QMenu* KeptPopup(QPointer<QMenu>& kept, const MenuItem* items, const char* title = "")
{
    if (!kept)
        kept = BuildMenu(title, items, MainFrame(), nullptr);
    return kept;
}

// The frame's menus by group, as the main menu's descriptor counts them:
// File 1, Edit 2, Container 2, Object 0, Window 2, Help 1. A window's own
// menus take the groups they fill.
enum MenuGroup { kGroupFile, kGroupEdit, kGroupContainer, kGroupObject, kGroupWindow, kGroupHelp, kMenuGroups };
constexpr int kGroupSizes[kMenuGroups] = {1, 2, 2, 0, 2, 1};
constexpr int kMainMenuCount = static_cast<int>(std::size(kMainMenu)) - 1;   // without its end
static_assert(std::accumulate(std::begin(kGroupSizes), std::end(kGroupSizes), 0) == kMainMenuCount,
              "the groups hold every menu of the main menu");
QPointer<QMenu> FrameMenus[kMainMenuCount];
QPointer<QMenu> MemoEditMenus[2];

// The menus of the group while a window of the kind is active.
std::vector<QMenu*> GroupMenus(int group, uint16_t kind)
{
    if (group == kGroupObject)
        return {WindowPopupMenu(kind)};
    if (group == kGroupEdit && kind == KindMemo)
        return {KeptPopup(MemoEditMenus[0], kMemoEditMenu, "編集(&E)"),
                KeptPopup(MemoEditMenus[1], kSearchMenu, "検索(&S)")};
    int first = 0;
    for (int g = 0; g < group; ++g)
        first += kGroupSizes[g];
    return {FrameMenus + first, FrameMenus + first + kGroupSizes[group]};
}

}   // namespace

void InstallMainMenu(YMDIFrame& frame)
{
    QMenuBar* bar = frame.menuBar();
    for (int i = 0; i < kMainMenuCount; ++i)
        FrameMenus[i] = BuildMenu(kMainMenu[i].Text, kMainMenu[i].Submenu, bar, &frame);
    MergeWindowMenus(frame, kNoWindowMenus);
    new EscapeThroughBar(bar);
}

void MergeWindowMenus(YMDIFrame& frame, uint16_t kind)
{
    QMenuBar* bar = frame.menuBar();
    for (QAction* action : bar->actions())
        bar->removeAction(action);
    for (int group = 0; group < kMenuGroups; ++group) {
        if (group == kGroupObject && kind >= kDebugWindowCount)
            continue;
        for (QMenu* menu : GroupMenus(group, kind))
            if (menu)
                bar->addMenu(menu);
    }
}

QMenu* WindowPopupMenu(uint16_t kind)
{
    static QPointer<QMenu> popups[kDebugWindowCount];
    if (kind >= kDebugWindowCount)
        return nullptr;
    return KeptPopup(popups[kind], kPopupTables[kind], kPopupTitles[kind]);
}

QMenu* RunPopupMenu()
{
    static QPointer<QMenu> popup;
    return KeptPopup(popup, kRunMenu);
}

void SetMenuItemText(QMenu* menu, uint16_t id, unsigned stringId)
{
    char text[256];
    if (LoadStringResource(stringId, text, sizeof text) == 0)
        return;
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == id)
            action->setText(SjisToQString(text));
}

bool CommandHintText(uint16_t id, char* text, int size, const char** caption)
{
    if (caption)
        *caption = nullptr;
    if (LoadStringResource(id, text, size) == 0)
        return false;
    if (char* lineFeed = std::strchr(text, '\n')) {
        *lineFeed = 0;
        if (caption)
            *caption = lineFeed + 1;
    }
    return true;
}
