#include "shell/menus.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <cstring>

#include "platform/system/string_resource.h"
#include "shell/command_ids.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell/vdwindow.h"
#include "shell/ymdiframe.h"
#include "shell/ywinapp.h"

namespace {

const MenuItem kFileMenu[] = {
    {CmLoadProgram, "ﾛｰﾄﾞ(&L)..."},
    {CmReloadProgram, "再ﾛｰﾄﾞ(&R)"},
    {0, nullptr},
    {CmModule, "ﾓｼﾞｭｰﾙ一覧(&M)..."},
    {0, nullptr},
    {CmExit, "終了(&X)"},
    {kMenuEnd, nullptr},
};

const MenuItem kEditMenu[] = {
    {CmPaste, "貼り付け(&P)"},
    {CmPageCopy, "ﾍﾟｰｼﾞｺﾋﾟｰ(&C)"},
    {kMenuEnd, nullptr},
};

const MenuItem kSearchMenu[] = {
    {CmFind, "検索(&F)...\tF4"},
    {CmFindNext, "次を検索(&N)"},
    {kMenuEnd, nullptr},
};

const MenuItem kRunMenu[] = {
    {CmGo, "実行(&G)\tF5"},
    {CmCome, "ｶｰｿﾙ位置まで実行(&C)\tF7"},
    {CmTrace, "ﾄﾚｰｽ(&T)\tF8"},
    {CmStep, "ｽﾃｯﾌﾟ(&S)\tF10"},
    {CmReturn, "ﾘﾀｰﾝまで実行(&R)\tCtrl+F5"},
    {CmForceBreak, "強制ﾌﾞﾚｰｸ(&B)"},
    {CmBreakpoint, "ﾌﾞﾚｰｸﾎﾟｲﾝﾄ設定/解除(&P)\tF9"},
    {kMenuEnd, nullptr},
};

const MenuItem kRunMenuWithSettings[] = {
    {kMenuInclude, nullptr, kRunMenu},
    {0, nullptr},
    {CmEmulationRom, "ｴﾐｭﾚｰｼｮﾝROM(&E)..."},
    {CmCpuEnvironment, "CPU環境(&U)..."},
    {CmCacheFlush, "ｷｬｯｼｭﾌﾗｯｼｭ(&F)..."},
    {kMenuEnd, nullptr},
};

const MenuItem kViewMenu[] = {
    {CmStatusBarShown, "ｽﾃｰﾀｽﾊﾞｰ(&S)"},
    {CmToolBarShown, "ﾂｰﾙﾊﾞｰ(&T)"},
    {CmWindowBarShown, "ｳｨﾝﾄﾞｳﾊﾞｰ(&W)"},
    {0, nullptr},
    {CmHints, "ﾋﾝﾄ表示(&H)"},
    {kMenuEnd, nullptr},
};

const MenuItem kSettingsMenu[] = {
    {CmWindowColours, "ｳｨﾝﾄﾞｳの色(&C)..."},
    {CmDisplayFont, "表示ﾌｫﾝﾄ(&F)..."},
    {CmOptionSettings, "ｵﾌﾟｼｮﾝ(&O)..."},
    {CmToolBarSettings, "ﾂｰﾙﾊﾞｰ設定(&T)..."},
    {CmResizeMode, "ｳｨﾝﾄﾞｳﾘｻｲｽﾞﾓｰﾄﾞ(&R)"},
    {0, nullptr},
    {CmEnvironmentSetup, "環境設定(&E)..."},
    {kMenuEnd, nullptr},
};

const MenuItem kSaveLayoutMenu[] = {
    {CmSaveLayout1, "ﾚｲｱｳﾄ&1"},
    {CmSaveLayout2, "ﾚｲｱｳﾄ&2"},
    {CmSaveLayout3, "ﾚｲｱｳﾄ&3"},
    {kMenuEnd, nullptr},
};

const MenuItem kWindowMenu[] = {
    {CmCascade, "重ねて表示(&C)"},
    {CmTile, "並べて表示(&T)"},
    {CmArrangeIcons, "ｱｲｺﾝの整列(&I)"},
    {0, nullptr},
    {CmRestoreLayout1, "ﾚｲｱｳﾄ&1\tCtrl+1"},
    {CmRestoreLayout2, "ﾚｲｱｳﾄ&2\tCtrl+2"},
    {CmRestoreLayout3, "ﾚｲｱｳﾄ&3\tCtrl+3"},
    {1, "ﾚｲｱｳﾄの保存(&S)", kSaveLayoutMenu},
    {kMenuEnd, nullptr},
};

const MenuItem kHelpMenu[] = {
    {CmHelpContents, "目次(&C)"},
    {CmHelpKeyword, "ｷｰﾜｰﾄﾞで検索(&K)"},
    {0, nullptr},
    {CmAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)..."},
    {kMenuEnd, nullptr},
};

const MenuItem kMainMenu[] = {
    {1, "ﾌｧｲﾙ(&F)", kFileMenu},      {1, "編集(&E)", kEditMenu},
    {1, "検索(&S)", kSearchMenu},      {1, "実行(&R)", kRunMenuWithSettings},
    {1, "表示(&V)", kViewMenu},        {1, "設定(&O)", kSettingsMenu},
    {1, "ｳｨﾝﾄﾞｳ(&W)", kWindowMenu},   {1, "ﾍﾙﾌﾟ(&H)", kHelpMenu},
    {kMenuEnd, nullptr},
};

// The pop-up menus by window kind. The data windows end theirs with the
// watch and inspect items.
const MenuItem kWatchInspectItems[] = {
    {0, nullptr},
    {CmAddWatch, "ｳｫｯﾁに追加(&W)"}, {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)"},
    {kMenuEnd, nullptr},
};

const MenuItem kWatchPopup[] = {
    {CmWatchFirst + 2, "ｳｫｯﾁ追加(&A)..."}, {CmWatchFirst, "ｳｫｯﾁ解除(&D)"},
    {CmWatchFirst + 1, "全ｳｫｯﾁ解除(&L)"},  {CmWatchFirst + 3, "要素の展開(&E)"},
    {kMenuInclude, nullptr, kWatchInspectItems}, {kMenuEnd, nullptr},
};

const MenuItem kMemoryPopup[] = {
    {CmMemoryFirst, "ﾊﾞｲﾄ(&B)"},          {CmMemoryFirst + 1, "ﾜｰﾄﾞ(&W)"},
    {CmMemoryFirst + 2, "ﾀﾞﾌﾞﾙﾜｰﾄﾞ(&D)"},  {CmMemoryFirst + 3, "単精度浮動小数(&S)"},
    {CmMemoryFirst + 4, "倍精度浮動小数(&L)"}, {CmMemoryFirst + 5, "80ﾋﾞｯﾄ浮動小数(&T)"},
    {CmMemoryFirst + 6, "ASCII(&A)"},
    {0, nullptr},
    {CmMemoryFirst + 7, "16進(&H)"},       {CmMemoryFirst + 8, "10進(&E)"},
    {0, nullptr},
    {CmMemoryFirst + 9, "ｱﾄﾞﾚｽ指定(&G)..."}, {CmMemoryFirst + 10, "ﾃﾞｰﾀ変更(&C)..."},
    {kMenuEnd, nullptr},
};

const MenuItem kRegisterPopup[] = {
    {CmRegisterFirst, "値変更(&C)..."},     {CmRegisterFirst + 1, "ｾﾞﾛｸﾘｱ(&Z)"},
    {CmRegisterFirst + 2, "ｲﾝｸﾘﾒﾝﾄ(&I)"},   {CmRegisterFirst + 3, "ﾃﾞｸﾘﾒﾝﾄ(&D)"},
    {CmRegisterFirst + 4, "10進表示(&E)"},  {CmRegisterFirst + 5, "ﾒﾓﾘ表示(&M)"},
    {CmRegisterFirst + 6, "ｼﾝﾎﾞﾙ表示(&S)"},
    {0, nullptr},
    {CmRegisterCp0, "CP0ﾚｼﾞｽﾀ(&0)"},       {CmFpuPrecision, "FPU精度(&P)"},
    {CmTlb, "TLB(&T)"},                    {CmRegister64, "64ﾋﾞｯﾄ表示(&6)"},
    {CmRegisterFpu, "FPUﾚｼﾞｽﾀ(&F)"},
    {kMenuEnd, nullptr},
};

const MenuItem kStackPopup[] = {
    {CmStackSymbol, "ｼﾝﾎﾞﾙ表示(&S)"}, {CmStackAddress, "ｱﾄﾞﾚｽ指定(&A)..."}, {kMenuEnd, nullptr},
};

const MenuItem kLocalPopup[] = {
    {CmLocalOffset, "ｵﾌｾｯﾄ表示(&O)"}, {CmLocalElements, "要素の展開(&E)"},
    {kMenuInclude, nullptr, kWatchInspectItems}, {kMenuEnd, nullptr},
};

const MenuItem kBacktracePopup[] = {
    {CmBacktraceLine, "ｿｰｽ行表示(&L)"}, {CmBacktraceAddress, "ｱﾄﾞﾚｽ表示(&A)"},
    {0, nullptr},
    {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)"},
    {kMenuEnd, nullptr},
};

const MenuItem kBreakPopup[] = {
    {CmBreakAdd, "ﾌﾞﾚｰｸ追加(&A)..."},      {CmBreakAdd + 1, "有効/無効(&E)"},
    {CmBreakAdd + 2, "削除(&D)"},          {CmBreakAdd + 3, "全削除(&L)"},
    {0, nullptr},
    {CmHardwareBreak, "ﾊｰﾄﾞｳｪｱﾌﾞﾚｰｸ(&H)..."},
    {0, nullptr},
    {CmBreakAdd + 5, "読み込み(&O)"},      {CmBreakAdd + 6, "保存(&S)"},
    {kMenuEnd, nullptr},
};

const MenuItem kMemoPopup[] = {
    {CmEditUndo, "元に戻す(&U)"},   {0, nullptr},
    {CmEditCut, "切り取り(&T)"},    {CmEditCopy, "ｺﾋﾟｰ(&C)"},
    {CmEditPaste, "貼り付け(&P)"},  {CmEditDelete, "削除(&D)"},
    {CmEditClearAll, "全消去(&A)"}, {0, nullptr},
    {CmFind, "検索(&F)...\tF4"},    {CmFindNext, "次を検索(&N)"},
    {kMenuEnd, nullptr},
};

const MenuItem kTracePopup[] = {
    {CmTraceFirst, "ｱｾﾝﾌﾞﾗ/ﾀﾞﾝﾌﾟ(&A)"},   {CmTraceFirst + 1, "ﾌﾚｰﾑへｼﾞｬﾝﾌﾟ(&J)..."},
    {CmTraceFirst + 2, "開始/停止(&S)"},   {CmTraceTimeTags, "ﾀｲﾑﾀｸﾞ(&T)"},
    {0, nullptr},
    {CmTraceEvents, "ｲﾍﾞﾝﾄ設定(&E)..."},  {CmTraceMode, "ﾄﾚｰｽﾓｰﾄﾞ(&M)"},
    {kMenuEnd, nullptr},
};

const MenuItem kInspectPopup[] = {
    {CmInspectFirst, "ｺｰﾄﾞｳｨﾝﾄﾞｳに表示(&V)"}, {CmInspectFirst + 1, "範囲(&R)..."},
    {CmInspectFirst + 2, "値変更(&C)..."},    {CmInspectFirst + 3, "基数(&X)"},
    {kMenuInclude, nullptr, kWatchInspectItems}, {kMenuEnd, nullptr},
};

const MenuItem kIoPopup[] = {
    {CmIoFirst, "短縮名(&S)"},      {CmIoFirst + 1, "ﾀｲﾄﾙ(&T)"},
    {CmIoFirst + 2, "ﾍﾙﾌﾟﾃｷｽﾄ(&H)"}, {CmIoFirst + 3, "定義の再読み込み(&R)"},
    {kMenuEnd, nullptr},
};

const MenuItem kCommandPopup[] = {
    {CmLoadProgram, "ﾛｰﾄﾞ(&L)..."},       {CmReloadProgram, "再ﾛｰﾄﾞ(&R)"},
    {0, nullptr},
    {CmPaste, "貼り付け(&P)"},
    {0, nullptr},
    {CmCommandHistory, "ｺﾏﾝﾄﾞ履歴(&H)\tShift+F2"}, {CmSymbolExtension, "ｼﾝﾎﾞﾙ拡張(&S)\tShift+F6"},
    {kMenuEnd, nullptr},
};

const MenuItem kCodePopup[] = {
    {CmSourceDisasmSwitch, "ｿｰｽ/ｱｾﾝﾌﾞﾗ切替(&S)\tF3"}, {CmLineNumber, "行番号指定(&L)..."},
    {CmModule, "ﾓｼﾞｭｰﾙ一覧(&M)...\tF1"},             {CmCodeTop, "先頭(&T)"},
    {CmCodeBottom, "末尾(&B)"},                       {CmCodePc, "PC位置(&P)"},
    {0, nullptr},
    {CmFixFile, "ﾌｧｲﾙ固定(&F)"},  {CmFixFunction, "関数固定(&N)"}, {CmFlip, "ﾌﾘｯﾌﾟ(&I)"},
    {0, nullptr},
    {CmCome, "ｶｰｿﾙ位置まで実行(&C)\tF7"},
    {CmAddWatch, "ｳｫｯﾁに追加(&W)\tCtrl+F7"},  {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6"},
    {kMenuEnd, nullptr},
};

const MenuItem* const kPopupTables[kDebugWindowCount] = {
    kWatchPopup, kMemoryPopup, kRegisterPopup, kStackPopup, kLocalPopup,
    kBacktracePopup, kBreakPopup, kMemoPopup, kTracePopup, kInspectPopup,
    kIoPopup, kCommandPopup, kCodePopup, kCodePopup,
};

YMDIFrame* MainFrame() {
  auto* app = dynamic_cast<YWinApp*>(QCoreApplication::instance());
  return app ? app->GetMainWindow() : nullptr;
}

// The frame a menu works for: its own, or the application's main frame.
YMDIFrame* CommandFrame(const QPointer<YMDIFrame>& own) { return own ? own.data() : MainFrame(); }

// The enablers' answers for the menu's items, asked as it opens.
void AskEnablers(QMenu* menu, YMDIFrame* frame) {
  for (QAction* action : menu->actions()) {
    uint16_t id = static_cast<uint16_t>(action->data().toUInt());
    if (id == 0 || !frame) continue;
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
  explicit StatusTipToFrame(QMenu* menu) : QObject(menu) { menu->installEventFilter(this); }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::StatusTip) return false;
    YMDIFrame* frame = MainFrame();
    return frame && QCoreApplication::sendEvent(frame, event);
  }
};

void FillMenu(QMenu* menu, const MenuItem* items, QPointer<YMDIFrame> frame);

QMenu* BuildMenu(const char* title, const MenuItem* items, QWidget* parent, QPointer<YMDIFrame> frame) {
  auto* menu = new QMenu(QString::fromUtf8(title), parent);
  FillMenu(menu, items, frame);
  new StatusTipToFrame(menu);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, frame] { AskEnablers(menu, CommandFrame(frame)); });
  QObject::connect(menu, &QMenu::aboutToHide, menu, [] {
    if (MainStatusBar) MainStatusBar->SetHintText(nullptr);
  });
  return menu;
}

void FillMenu(QMenu* menu, const MenuItem* items, QPointer<YMDIFrame> frame) {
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
      if (CommandHintText(id, hint, sizeof hint)) action->setStatusTip(SjisToQString(hint));
      QObject::connect(action, &QAction::triggered, menu, [frame, id] {
        if (YMDIFrame* target = CommandFrame(frame)) target->ProcessCommand(id);
      });
    }
  }
}

// A pop-up menu once built lives as long as the frame it was made for.
QMenu* KeptPopup(QPointer<QMenu>& kept, const MenuItem* items) {
  if (!kept) kept = BuildMenu("", items, MainFrame(), nullptr);
  return kept;
}

}  // namespace

void InstallMainMenu(YMDIFrame& frame) {
  QMenuBar* bar = frame.menuBar();
  for (const MenuItem* item = kMainMenu; item->Id != kMenuEnd; ++item)
    bar->addMenu(BuildMenu(item->Text, item->Submenu, bar, &frame));
}

QMenu* WindowPopupMenu(uint16_t kind) {
  static QPointer<QMenu> popups[kDebugWindowCount];
  if (kind >= kDebugWindowCount) return nullptr;
  return KeptPopup(popups[kind], kPopupTables[kind]);
}

QMenu* RunPopupMenu() {
  static QPointer<QMenu> popup;
  return KeptPopup(popup, kRunMenu);
}

bool CommandHintText(uint16_t id, char* text, int size, const char** caption) {
  if (caption) *caption = nullptr;
  if (LoadStringResource(id, text, size) == 0) return false;
  if (char* lineFeed = std::strchr(text, '\n')) {
    *lineFeed = 0;
    if (caption) *caption = lineFeed + 1;
  }
  return true;
}
