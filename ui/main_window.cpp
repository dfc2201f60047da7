#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStringList>
#include <QTabBar>
#include <QTimer>

#include "cards/reason.h"
#include "core/host.h"
#include "link/link.h"
#include "link/waits.h"
#include "ui/about_box.h"
#include "ui/components.h"
#include "ui/handler_guard.h"
#include "ui/log_pane.h"
#include "ui/qt_host.h"
#include "ui/qt_pump.h"
#include "ui/window_font.h"
#include "upgrade/link_adapters.h"
#include "upgrade/program_image.h"
#include "upgrade/upgrade.h"

TForm1 *Form1 = nullptr;

// What the handlers work with: the reader link over the transport library beside the program,
// the waits, the program image and the upgrade sequences.
struct TForm1::Core {
  Core(LogPaneWidget &log, QRadioButton &debugState)
      : link(usb, log, [&debugState] { return debugState.isChecked(); }),
        waits(pump, clock),
        linkAdapter(link),
        waitsAdapter(waits),
        upgrader(linkAdapter, waitsAdapter, log, pump, boxes, image) {}

  QtMessagePump pump;
  rfid::SteadyClock clock;
  rfid::QtMessageBoxes boxes;
  rfid::UsbLibrary usb;
  rfid::FrameLink link;
  rfid::Waits waits;
  rfid::FrameLinkAdapter linkAdapter;
  rfid::WaitsAdapter waitsAdapter;
  rfid::ProgramImage image;
  rfid::Upgrader upgrader;
};

using namespace rfid::components;

namespace {

// The client area below the menu bar, and the status bar along its bottom edge.
constexpr int kClientWidth = 960;
constexpr int kClientHeight = 595;
constexpr int kStatusBarHeight = 28;
// The window's outer size where a platform frame is drawn, for centring before it is shown.
constexpr QSize kOuterSize{968, 649};

class FixedWidthTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  int width_ = 0;

 protected:
  QSize tabSizeHint(int index) const override {
    QSize size = QTabBar::tabSizeHint(index);
    if (width_ > 0) size.setWidth(width_);
    return size;
  }
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

// Narrow tab margins, so that a caption fits a fixed-width tab as it does at this font size.
class NarrowTabStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption *option,
                  const QWidget *widget) const override {
    if (metric == PM_TabBarTabHSpace) return 8;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

QPlainTextEdit *memo(QWidget *parent, const char *name, const QString &text, QRect place) {
  auto *m = make<QPlainTextEdit>(parent, name);
  m->setPlainText(text);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setGeometry(place);
  return m;
}

QAction *action(QMenu *menu, const char *name, const QString &caption) {
  QAction *a = menu->addAction(caption);
  a->setObjectName(QLatin1String(name));
  return a;
}

QMenu *menu(QMenuBar *bar, const char *name, const QString &caption) {
  QMenu *m = bar->addMenu(caption);
  m->setObjectName(QLatin1String(name));
  m->menuAction()->setObjectName(QLatin1String(name));
  return m;
}

// The user-information memo's start text: 160 bytes, each as two hex digits and a blank, in
// eleven lines.
QString userInfoStartText() {
  auto zeros = [](int count) { return QStringLiteral("00 ").repeated(count); };
  QStringList lines;
  lines << zeros(16) + QStringLiteral("61 2D 9E B7 05 C3 02 08 21 00 00 ");
  for (int i = 0; i < 4; ++i) lines << zeros(1) << zeros(27);
  lines << zeros(1) << zeros(20);
  return lines.join(QLatin1Char('\n'));
}

QListWidget *pageList(QWidget *parent, const char *name, QRect place) {
  auto *list = make<QListWidget>(parent, name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int page = 0; page < 16; ++page) {
    auto *item = new QListWidgetItem(QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0')));
    item->setSizeHint(QSize(place.width() - 4, 16));
    list->addItem(item);
  }
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, QColor(0xA6, 0xCA, 0xF0));
  palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
  list->setPalette(palette);
  list->setFont(rfid::windowFont(13));
  list->setCursor(Qt::PointingHandCursor);
  list->setGeometry(place);
  return list;
}

}  // namespace

PageControl::PageControl(QWidget *parent) : QTabWidget(parent) {
  setTabBar(new FixedWidthTabBar(this));
  tabBar()->setElideMode(Qt::ElideNone);
  auto *style = new NarrowTabStyle;
  style->setParent(tabBar());
  tabBar()->setStyle(style);
  // A page whose tab is hidden is never shown: a switch to it by keyboard (Ctrl+Tab, arrows)
  // or mouse wheel goes back to the first page.
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (index > 0 && !isTabVisible(index)) setCurrentIndex(0);
  });
}

void PageControl::setTabWidth(int width) {
  static_cast<FixedWidthTabBar *>(tabBar())->width_ = width;
  // The bar lays its tabs out again with the new size hints.
  QEvent relayout(QEvent::FontChange);
  QCoreApplication::sendEvent(tabBar(), &relayout);
  tabBar()->updateGeometry();
}

int PageControl::tabWidth() const { return static_cast<FixedWidthTabBar *>(tabBar())->width_; }

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("USB 升级程序 V1.5.2"));
  setFont(rfid::windowFont(11));

  auto *client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);

  buildPages();
  buildLogGroup();
  StatusBar1 = make<QStatusBar>(client, "StatusBar1");
  buildMenus();
  buildDialogs();
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));

  client->installEventFilter(this);
  resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
  client->resize(kClientWidth, kClientHeight);
  placeStatusBar();
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kOuterSize.width() / 2, kOuterSize.height() / 2));
  }

  core_ = std::make_unique<Core>(*showm, *RadioButton4);
  orderTabs();
  connectHandlers();
  rfid::runGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::buildPages() {
  PageControl1 = new PageControl(centralWidget());
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(8, 8, 521, 537);
  struct Page {
    QWidget *&sheet;
    const char *name;
    QString caption;
  };
  const Page pages[] = {
      {TabSheet1, "TabSheet1", QStringLiteral("System Setting")},
      {TabSheet2, "TabSheet2", QStringLiteral("14443A-MF")},
      {TabSheet5, "TabSheet5", QStringLiteral("Ultralight")},
      {TabSheet4, "TabSheet4", QStringLiteral("14443 B")},
      {TabSheet3, "TabSheet3", QStringLiteral("15693")},
  };
  for (const Page &page : pages) {
    page.sheet = new QWidget;
    page.sheet->setObjectName(QLatin1String(page.name));
    const int index = PageControl1->addTab(page.sheet, page.caption);
    // Only the first page has a tab; the others cannot be reached.
    PageControl1->setTabVisible(index, index == 0);
  }
  buildSystemSettingPage();
  buildS50Page();
  buildSendBox();
  buildUserInfoGroup();
  buildUltralightLists();
  buildReadingStateGroup();
}

void TForm1::buildSystemSettingPage() {
  GroupBox2 = group(TabSheet1, "GroupBox2", QStringLiteral("USB 升级命令"), {8, 8, 497, 124});
  Button1 = button(GroupBox2, "Button1", QStringLiteral("USB升级"), 408, 16);
  Edit11 = edit(GroupBox2, "Edit11", QStringLiteral("8000"), {224, 21, 73, 21});
  Label1 = label(GroupBox2, "Label1", QStringLiteral("毫秒    "), 316, 26);
  edt1 = edit(GroupBox2, "edt1", QString(), {11, 57, 385, 21});
  btn1 = button(GroupBox2, "btn1", QStringLiteral("装载程序"), 408, 54);
  btn2 = button(GroupBox2, "btn2", QStringLiteral("WriteBin"), 408, 89);
  btn2->setVisible(false);
  btn2->setEnabled(false);

  GroupBox14 = group(TabSheet1, "GroupBox14", QStringLiteral("无线升级命令"), {8, 136, 497, 98});
  Button2 = button(GroupBox14, "Button2", QStringLiteral("RF LOAD"), 408, 19);
  Edit10 = edit(GroupBox14, "Edit10", QString(), {11, 57, 385, 21});
  Edit10->setVisible(false);
  Button14 = button(GroupBox14, "Button14", QStringLiteral("装载程序"), 408, 54);
}

void TForm1::buildSendBox() {
  GroupBox15 = group(TabSheet1, "GroupBox15", QStringLiteral("发送信息"), {10, 311, 493, 161});
  Memo2 = memo(GroupBox15, "Memo2", QStringLiteral("AA 00 03 85 01 78 ff BB"), {8, 16, 425, 57});
  Label18 = label(GroupBox15, "Label18", QStringLiteral("周期："), 21, 92);
  Edit2 = edit(GroupBox15, "Edit2", QStringLiteral("1000"), {69, 84, 51, 21});
  Label19 = label(GroupBox15, "Label19", QStringLiteral("毫秒      "), 125, 92);
  CheckBox4 = make<QCheckBox>(GroupBox15, "CheckBox4");
  CheckBox4->setText(QStringLiteral("自动发送"));
  CheckBox4->setGeometry(213, 88, 77, 17);
  Button8 = button(GroupBox15, "Button8", QStringLiteral("发送数据"), 24, 120);
  Button11 = button(GroupBox15, "Button11", QStringLiteral("载入数据"), 116, 120);
  Button13 = button(GroupBox15, "Button13", QStringLiteral("另存为"), 214, 120);
  Button12 = button(GroupBox15, "Button12", QStringLiteral("清空发送框"), 313, 120, 89, 25);
  for (QWidget *w : {static_cast<QWidget *>(CheckBox4), static_cast<QWidget *>(Button8),
                     static_cast<QWidget *>(Button11), static_cast<QWidget *>(Button13),
                     static_cast<QWidget *>(Button12)})
    w->setEnabled(false);
  GroupBox15->setVisible(false);
  GroupBox15->setEnabled(false);
}

void TForm1::buildUserInfoGroup() {
  GroupBox13 = group(TabSheet1, "GroupBox13", QStringLiteral("480 Byte  UserInfo :    "),
                     {4, 338, 493, 169});
  Label4 = label(GroupBox13, "Label4", QStringLiteral("ReadUserInfo:          "), 8, 18);
  Edit1 = edit(GroupBox13, "Edit1", QStringLiteral("00"), {109, 14, 37, 21});
  Label47 = label(GroupBox13, "Label47", QStringLiteral("Address  "), 152, 17);
  Edit6 = edit(GroupBox13, "Edit6", QStringLiteral("A0"), {212, 13, 37, 21});
  Label49 = label(GroupBox13, "Label49", QStringLiteral("Length  (16HEX ) "), 256, 17);
  Button9 = button(GroupBox13, "Button9", QStringLiteral("Read"), 408, 10);
  Label5 = label(GroupBox13, "Label5", QStringLiteral("WriteUserInfo:          "), 8, 42);
  Edit7 = edit(GroupBox13, "Edit7", QStringLiteral("00"), {109, 38, 37, 21});
  Label50 = label(GroupBox13, "Label50", QStringLiteral("Address  "), 152, 41);
  Edit8 = edit(GroupBox13, "Edit8", QStringLiteral("A0"), {212, 37, 37, 21});
  Label51 = label(GroupBox13, "Label51", QStringLiteral("Length  (16HEX )   "), 256, 41);
  Button10 = button(GroupBox13, "Button10", QStringLiteral("Write"), 407, 40);
  Memo1 = memo(GroupBox13, "Memo1", userInfoStartText(), {8, 66, 473, 90});
  Button9->setEnabled(false);
  Button10->setEnabled(false);
  GroupBox13->setVisible(false);
  GroupBox13->setEnabled(false);
}

void TForm1::buildUltralightLists() {
  // The read box's list on the left of the read and write group, the write box's on its right.
  ListBox1 = pageList(TabSheet5, "ListBox1", {32, 190, 57, 258});
  ListBox2 = pageList(TabSheet5, "ListBox2", {264, 190, 57, 258});
}

void TForm1::buildReadingStateGroup() {
  GroupBox12 = group(TabSheet3, "GroupBox12", QStringLiteral("读卡状态切换"), {8, 452, 441, 57});
  RadioButton3 = radio(GroupBox12, "RadioButton3", QStringLiteral("读写状态"), 16, 21, true);
  RadioButton4 =
      radio(GroupBox12, "RadioButton4",
            QStringLiteral("USB数据调试状态状态") + QString(12, QLatin1Char(' ')), 132, 21, false);
  RadioButton19 =
      radio(GroupBox12, "RadioButton19", QStringLiteral("自动检测卡状态"), 312, 21, false);
}

void TForm1::buildLogGroup() {
  GroupBox3 = group(centralWidget(), "GroupBox3", QStringLiteral("Data"), {544, 16, 391, 521});
  showm = new LogPaneWidget(GroupBox3);
  showm->setObjectName(QStringLiteral("showm"));
  showm->setGeometry(8, 16, 377, 497);
  // Tab moves the focus on, as in every other field of the window.
  showm->setTabChangesFocus(true);
  showm->setContextMenuPolicy(Qt::CustomContextMenu);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Clear1 = action(PopupMenu1, "Clear1", QStringLiteral("Clear"));
  Save1 = action(PopupMenu1, "Save1", QStringLiteral("Save"));
  SelectAll1 = action(PopupMenu1, "SelectAll1", QStringLiteral("Select All"));
  N1 = PopupMenu1->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  Copy1 = action(PopupMenu1, "Copy1", QStringLiteral("Copy"));
  Paste1 = action(PopupMenu1, "Paste1", QStringLiteral("Paste"));
  Cut1 = action(PopupMenu1, "Cut1", QStringLiteral("Cut"));
  connect(showm, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenu1->popup(showm->viewport()->mapToGlobal(at)); });
}

void TForm1::buildMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->setNativeMenuBar(false);
  MenuItem1 = menu(MainMenu1, "MenuItem1", QStringLiteral("System"));
  N4 = action(MenuItem1, "N4", QStringLiteral("Exit"));
  N3 = menu(MainMenu1, "N3", QStringLiteral("Style"));
  N11 = action(N3, "N11", QStringLiteral("Style 1"));
  N12 = action(N3, "N12", QStringLiteral("Style 2"));
  N13 = action(N3, "N13", QStringLiteral("Style 3"));
  N14 = action(N3, "N14", QStringLiteral("Style 4"));
  N51 = action(N3, "N51", QStringLiteral("Style 5"));
  N61 = action(N3, "N61", QStringLiteral("Style 6"));
  N2 = menu(MainMenu1, "N2", QStringLiteral("About"));
  N5 = action(N2, "N5", QStringLiteral("About QIRVO"));
  COM1 = action(N2, "COM1", QStringLiteral("COM Setting"));
  N10 = action(N2, "N10", QStringLiteral("System Setting"));
  S50S701 = action(N2, "S50S701", QStringLiteral("S50/S70"));
  Ultralight1 = action(N2, "Ultralight1", QStringLiteral("Ultralight"));
  ISO14443B1 = action(N2, "ISO14443B1", QStringLiteral("ISO14443B"));
  ISO156931 = action(N2, "ISO156931", QStringLiteral("ISO15693"));
}

void TForm1::buildDialogs() {
  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  // An existing file is replaced without asking.
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);

  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::AnyFile);
}

void TForm1::orderTabs() {
  QWidget *const order[] = {PageControl1, Button1, edt1, btn1, Edit11, Button2, Button14, showm};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TForm1::connectHandlers() {
  using rfid::connectHandler;
  connectHandler(N4, &QAction::triggered, this, &TForm1::N4Click);
  connectHandler(N5, &QAction::triggered, this, &TForm1::N5Click);

  connectHandler(Clear1, &QAction::triggered, this, &TForm1::Clear1Click);
  connectHandler(Save1, &QAction::triggered, this, &TForm1::Save1Click);
  connectHandler(SelectAll1, &QAction::triggered, this, &TForm1::SelectAll1Click);
  connectHandler(Copy1, &QAction::triggered, this, &TForm1::Copy1Click);
  connectHandler(Paste1, &QAction::triggered, this, &TForm1::Paste1Click);
  connectHandler(Cut1, &QAction::triggered, this, &TForm1::Cut1Click);

  connectHandler(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connectHandler(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
  connectHandler(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
  connectHandler(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connectHandler(Button14, &QPushButton::clicked, this, &TForm1::btn1Click);

  connectHandler(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
  connectHandler(Button11, &QPushButton::clicked, this, &TForm1::Button11Click);
  connectHandler(Button13, &QPushButton::clicked, this, &TForm1::Button13Click);
  connectHandler(Button12, &QPushButton::clicked, this, &TForm1::Button12Click);
  connectHandler(CheckBox4, &QCheckBox::clicked, this, &TForm1::CheckBox3Click);

  connectHandler(Button28, &QPushButton::clicked, this, &TForm1::Button28Click);
  connectHandler(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
  connectHandler(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click);
  connectHandler(CheckBox3, &QCheckBox::clicked, this, &TForm1::CheckBox3Click);

  connectHandler(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
  connectHandler(Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
}

void TForm1::placeStatusBar() {
  const QWidget *client = centralWidget();
  StatusBar1->setGeometry(0, client->height() - kStatusBarHeight, client->width(),
                          kStatusBarHeight);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) placeStatusBar();
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormCreate() {
  PageControl1->setTabWidth(PageControl1->width() / 6 - 1);
  PageControl1->setCurrentIndex(0);
  ListBox1->setCurrentRow(0);
  ListBox2->setCurrentRow(4);
  btn2->setEnabled(false);
}

void TForm1::N4Click() {
  // Every running event loop is told to end; a handler that is pumping messages runs on to its
  // end, and the program ends once control is back in the main loop.
  QCoreApplication::exit(0);
}

void TForm1::N5Click() {
  if (Form2 == nullptr) Form2 = new TForm2;
  Form2->exec();
  delete Form2;
  Form2 = nullptr;
}

void TForm1::Clear1Click() { showm->clear(); }
void TForm1::Save1Click() { showm->saveWithDialog(*SaveDialog1); }
void TForm1::SelectAll1Click() { showm->selectAll(); }
void TForm1::Copy1Click() { showm->copy(); }
void TForm1::Paste1Click() { showm->paste(); }
void TForm1::Cut1Click() { showm->cut(); }

void TForm1::Send(const QString &payloadText) { core_->link.send(payloadText.toStdString()); }
void TForm1::SendHex(const QString &frameText) { core_->link.sendHex(frameText.toStdString()); }
void TForm1::checkdata(const QString &text, QString &result) {
  result = QString::fromStdString(rfid::checkdata(text.toStdString()));
}
void TForm1::Delay(int ms) { core_->waits.delay(ms); }
void TForm1::Delayy(int ms) { core_->waits.delayy(ms); }
void TForm1::falsereason(const QString &code) { rfid::falsereason(code.toStdString()); }

rfid::FrameLink &TForm1::link() { return core_->link; }
rfid::ProgramImage &TForm1::programImage() { return core_->image; }

void TForm1::Button1Click() {
  core_->upgrader.usbUpgrade([this] { return Edit11->text().toStdString(); },
                             [this](bool enabled) { Button1->setEnabled(enabled); });
}

void TForm1::btn1Click() {
  rfid::ProgramImage &image = core_->image;
  if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) {
    edt1->clear();
    image.unload();
    btn2->setEnabled(false);
    return;
  }
  edt1->setText(OpenDialog1->selectedFiles().constFirst());
  switch (image.load(std::filesystem::path(edt1->text().toStdU16String()))) {
    case rfid::ProgramImage::LoadResult::Loaded:
      Memo1->setPlainText(QString::fromStdString(image.hexDump()));
      btn2->setEnabled(true);
      break;
    case rfid::ProgramImage::LoadResult::TooLarge:
      btn2->setEnabled(false);
      core_->boxes.showMessage(rfid::kImageTooLargeText);
      break;
    case rfid::ProgramImage::LoadResult::Failed:
      btn2->setEnabled(false);
      break;
  }
}

void TForm1::btn2Click() { core_->upgrader.uploadRecords(); }

void TForm1::Button2Click() { core_->upgrader.rfLoad(); }

void TForm1::Button9Click() {}
void TForm1::Button10Click() {}

void TForm1::Button55Click() {}
void TForm1::Button17Click() {}
void TForm1::Button18Click() {}
void TForm1::Button54Click() {}

void TForm1::Button31Click() {}
void TForm1::Button7Click() {}

void TForm1::Button6Click() {}
void TForm1::Button38Click() {}
void TForm1::Button39Click() {}
