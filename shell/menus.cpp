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

// The pop-up menus by window kind; the text after the tab names the keys.
// The watch and local windows begin theirs with the same inspect and watch
// items.
const MenuItem kInspectWatchItems[] = {
    {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I"}, {CmAddWatch, "ｳｫｯﾁ(&W)\tF7 , Ctrl+W"},
    {kMenuEnd, nullptr},
};

const MenuItem kWatchPopup[] = {
    {kMenuInclude, nullptr, kInspectWatchItems},
    {CmWatchFirst + 3, "要素の表示(&+)\tEnter"}, {CmWatchFirst + 2, "ｳｫｯﾁ追加(&A)..\tIns"},
    {CmWatchFirst, "取り消し(&C)\tDel"},         {CmWatchFirst + 1, "全て取り消し(&l)\tF3"},
    {kMenuEnd, nullptr},
};

// 435 (80-bit float) has no item.
const MenuItem kMemoryPopup[] = {
    {CmMemoryFirst, "ﾊﾞｲﾄ表示(&B)\tB"},            {CmMemoryFirst + 1, "ﾜｰﾄﾞ表示(&W)\tW"},
    {CmMemoryFirst + 2, "ﾀﾞﾌﾞﾙﾜｰﾄﾞ表示(&D)\tD"},    {CmMemoryFirst + 3, "ｼｮｰﾄﾌﾛｰﾄ(&S)\tS , F"},
    {CmMemoryFirst + 4, "ﾛﾝｸﾞﾌﾛｰﾄ(&L)\tL"},         {CmMemoryFirst + 6, "ASCII表示(&C)\tC"},
    {0, nullptr},
    {CmMemoryFirst + 7, "16進数表示(&H)\t6 , H"},   {CmMemoryFirst + 8, "10進数表示(&D)\t1"},
    {0, nullptr},
    {CmMemoryFirst + 9, "ｱﾄﾞﾚｽ設定(&A)..\tA , F7"}, {CmMemoryFirst + 10, "ﾃﾞｰﾀ変更(&E)..\tE , F6"},
    {kMenuEnd, nullptr},
};

const MenuItem kCpuRegisterItems[] = {
    {CmRegisterFirst + 4, "10進数表示(&D)\tF9"}, {CmRegisterFirst + 6, "ｼﾝﾎﾞﾙ表示(&S)\tF6"},
    {CmRegisterFirst + 5, "ﾒﾓﾘ表示(&M)\tF7"},
    {kMenuEnd, nullptr},
};

// Item 491's text is set as the menu opens (it names the FPU view it
// switches to); 491 and 1100 stay disabled.
const MenuItem kRegisterPopup[] = {
    {CmRegisterFirst + 1, "初期化(&Z)\tF3"}, {CmRegisterFirst + 2, "ｲﾝｸﾘﾒﾝﾄ(&+)"},
    {CmRegisterFirst + 3, "ﾃﾞｸﾘﾒﾝﾄ(&-)"},    {CmRegisterFirst, "値の変更(&C)\tEnter"},
    {1, "CPUﾚｼﾞｽﾀ", kCpuRegisterItems},
    {CmRegisterCp0, "CP0ﾚｼﾞｽﾀ表示(&0)"},    {CmTlb, "TLBﾚｼﾞｽﾀ表示(&T)"},
    {CmRegisterFpu, "FPUﾚｼﾞｽﾀ表示(&F)"},    {CmFpuPrecision, "倍精度切替(&X)"},
    {0, nullptr},
    {CmRegister64, "64ﾋﾞｯﾄ表示(&Z)"},
    {kMenuEnd, nullptr},
};

const MenuItem kStackPopup[] = {
    {CmStackSymbol, "ｼﾝﾎﾞﾙ表示(&S)\tF6"}, {CmStackAddress, "ｱﾄﾞﾚｽ表示(&A)\tF7"}, {kMenuEnd, nullptr},
};

const MenuItem kLocalPopup[] = {
    {kMenuInclude, nullptr, kInspectWatchItems},
    {CmLocalElements, "要素表示(&+)\tEnter"},
    {0, nullptr},
    {CmLocalOffset, "ｵﾌｾｯﾄ(&O)\tF9"},
    {kMenuEnd, nullptr},
};

const MenuItem kBacktracePopup[] = {
    {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , Ctrl+I"},
    {0, nullptr},
    {CmBacktraceLine, "ｿｰｽ(&S)\tF9"}, {CmBacktraceAddress, "ｱﾄﾞﾚｽ(&A)\tF7"},
    {kMenuEnd, nullptr},
};

const MenuItem kBreakPopup[] = {
    {CmBreakAdd, "ﾌﾞﾚｰｸ設定(&A)..\tIns"}, {CmBreakAdd + 1, "禁止(&D)\tF9,Enter"},
    {CmBreakAdd + 2, "削除(&C)\tDel"},     {CmBreakAdd + 3, "全て削除(&l)\tF3"},
    {0, nullptr},
    {CmBreakAdd + 6, "設定のｾｰﾌﾞ(&S)\tF4"}, {CmBreakAdd + 5, "設定のﾛｰﾄﾞ(&L)\tF6"},
    {0, nullptr},
    {CmHardwareBreak, "ﾊｰﾄﾞｳｪｱﾌﾞﾚｰｸ(&B)..\tF7"},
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
    {CmTraceFirst, "ｱｾﾝﾌﾞﾗ(&A)\tF3"},          {CmTraceTimeTags, "ﾀｲﾑﾀｸﾞ(&I)"},
    {CmTraceFirst + 1, "ｼﾞｬﾝﾌﾟ(&J)..\tF6"},     {CmTraceFirst + 2, "ﾋｽﾄﾘｽﾄｯﾌﾟ(&S)\tF7"},
    {0, nullptr},
    {CmTraceEvents, "ｲﾍﾞﾝﾄ設定(&R).."},         {CmTraceMode, "ﾄﾚｰｽﾓｰﾄﾞ(&M).."},
    {kMenuEnd, nullptr},
};

const MenuItem kInspectPopup[] = {
    {CmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)\tF6 , I , Ctrl+I"}, {CmAddWatch, "ｳｫｯﾁ(&W)\tF7 , W , Ctrl+W"},
    {CmInspectFirst, "ﾋﾞｭｰ(&V)\tF8 , V , Ctrl+V"}, {CmInspectFirst + 1, "範囲(&R)..\tF9 , R"},
    {CmInspectFirst + 2, "変更(&C)..\tF10 , C"},     {CmInspectFirst + 3, "基数変更(&D)\tF5"},
    {kMenuEnd, nullptr},
};

const MenuItem kIoPopup[] = {
    {CmIoFirst, "略称(&N)"},        {CmIoFirst + 1, "名称(&T)"},
    {0, nullptr},
    {CmIoFirst + 2, "説明文の表示(&H)"},
    {0, nullptr},
    {CmIoFirst + 3, "定義ﾌｧｲﾙの読込み(&L)"},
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
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, frame] {
    YMDIFrame* target = CommandFrame(frame);
    AskEnablers(menu, target);
    if (target) target->EvInitMenuPopup(menu);
  });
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

void SetMenuItemText(QMenu* menu, uint16_t id, unsigned stringId) {
  char text[256];
  if (LoadStringResource(stringId, text, sizeof text) == 0) return;
  for (QAction* action : menu->actions())
    if (action->data().toUInt() == id) action->setText(SjisToQString(text));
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
