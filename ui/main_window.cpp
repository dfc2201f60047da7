/*
 * Builds the main window and connects its handlers to the reader core. The constructor first
 * builds the System Setting page, the log group, the status bar and the menus. It then sizes and
 * centres the window, creates the Core on the log pane, sets the tab order, connects the handlers
 * and runs FormCreate through the handler guard. The Core needs showm and the handlers need their
 * widgets, so this order must hold. The card pages are built later by buildCardPages, which
 * connects their handlers once. Most handlers only forward to a Core member or to the log pane.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QTabBar>
#include <QTimer>
#include <functional>
#include <utility>

#include "cards/card_commands.h"
#include "cards/device_library.h"
#include "cards/reason.h"
#include "core/host.h"
#include "link/link.h"
#include "link/waits.h"
#include "ui/about_box.h"
#include "ui/form_parts.h"
#include "ui/handler_guard.h"
#include "ui/log_pane.h"
#include "ui/qt_host.h"
#include "ui/qt_pump.h"
#include "ui/window_font.h"
#include "upgrade/program_image.h"
#include "upgrade/upgrade.h"

namespace rfid {

// The destructor clears this when it points at the window being destroyed.
TForm1 *Form1 = nullptr;

// What the handlers work with: the reader link over the transport library beside the program,
// the waits, the program image, the upgrade sequences and the card test commands.
struct TForm1::Core {
  // debugState: whether the frames are to be shown in the log.
  Core(LogPaneWidget &log, std::function<bool()> debugState)
      : link(usb, log, std::move(debugState)),
        waits(pump, clock),
        upgrader(link, waits, log, pump, boxes, image),
        cards(rfid::boundDeviceLibrary(), log, boxes) {}

  // Members are constructed in declaration order, so pump, clock, boxes, usb and image already
  // exist when link, waits and upgrader are built on them in the initialiser list above. Moving a
  // member below one that uses it would hand over an unconstructed object.
  QtMessagePump pump;
  rfid::SteadyClock clock;
  rfid::QtMessageBoxes boxes;
  rfid::UsbLibrary usb;
  rfid::FrameLink link;
  rfid::Waits waits;
  rfid::ProgramImage image;
  rfid::Upgrader upgrader;
  // The card test commands, on the device library that start-up bound.
  rfid::CardCommands cards;
};

namespace {

// The client area below the menu bar, and the status bar along its bottom edge.
constexpr int kClientWidth = 960;
constexpr int kClientHeight = 595;
// The status bar covers the bottom of the client area: with the client 595 high, its top edge is
// at 567.
constexpr int kStatusBarHeight = 28;
// The window's outer size where a platform frame is drawn, for centring before it is shown.
constexpr QSize kOuterSize{968, 649};

// A tab bar whose tabs all take width_ as their width when it is above 0, and keep their caption
// width at 0.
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
  // The minimum hint equals the hint, so the bar never squeezes a tab below the fixed width;
  // captions are not elided either.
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

// Names the action, so it can be found by its objectName like every other component.
QAction *action(QMenu *menu, const char *name, const QString &caption) {
  QAction *a = menu->addAction(caption);
  a->setObjectName(QLatin1String(name));
  return a;
}

// Both the menu and its action in the bar get the name, so either can be found under it.
QMenu *menu(QMenuBar *bar, const char *name, const QString &caption) {
  QMenu *m = bar->addMenu(caption);
  m->setObjectName(QLatin1String(name));
  m->menuAction()->setObjectName(QLatin1String(name));
  return m;
}

}  // namespace

using rfid::form::button;
using rfid::form::edit;
using rfid::form::group;
using rfid::form::label;
using rfid::form::make;
using rfid::form::memo;

// The custom bar is installed before any tab is added. The style is parented to the bar, so it is
// deleted together with the bar.
PageControl::PageControl(QWidget *parent) : QTabWidget(parent) {
  setTabBar(new FixedWidthTabBar(this));
  tabBar()->setElideMode(Qt::ElideNone);
  auto *style = new NarrowTabStyle;
  style->setParent(tabBar());
  tabBar()->setStyle(style);
  // A page whose tab is hidden is never shown: a switch to it by keyboard (Ctrl+Tab, arrows)
  // or mouse wheel goes back to the first page.
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    // Index 0 is never redirected, so the switch back cannot loop. An index of -1 (no pages) is
    // left alone.
    if (index > 0 && !isTabVisible(index)) setCurrentIndex(0);
  });
}

void PageControl::setTabWidth(int width) {
  // The cast holds because the constructor installed a FixedWidthTabBar.
  static_cast<FixedWidthTabBar *>(tabBar())->width_ = width;
  // The bar lays its tabs out again with the new size hints.
  QEvent relayout(QEvent::FontChange);
  QCoreApplication::sendEvent(tabBar(), &relayout);
  // This lets the tab widget read the bar's new size hint.
  tabBar()->updateGeometry();
}

int PageControl::tabWidth() const { return static_cast<FixedWidthTabBar *>(tabBar())->width_; }

namespace {

// Applied once when the save dialog is first built; the settings then stay for later runs.
void setUpSaveDialog(QFileDialog &dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // An existing file is replaced without asking.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
}

// With AnyFile, a name that does not exist can be accepted; btn1Click hands it to the image loader
// as it is.
void setUpOpenDialog(QFileDialog &dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
}

}  // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent),
      SaveDialog1(this, "SaveDialog1", setUpSaveDialog),
      OpenDialog1(this, "OpenDialog1", setUpOpenDialog) {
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
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));

  client->installEventFilter(this);
  // The window is as tall as the client plus the menu bar, so the client keeps 960 by 595 below
  // the menu. The menu bar is not native, so its height counts.
  resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
  // The client is sized explicitly so that placeStatusBar below sees its final size.
  client->resize(kClientWidth, kClientHeight);
  // Called directly because a hidden widget's resize event is only delivered once it is shown.
  placeStatusBar();
  // With no primary screen, the window is left where the platform places it.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Centring uses the fixed outer size. For example, an area from (0,0) of 1920 by 1040 has
    // centre (959,519), so the window moves to (475,195).
    move(area.center() - QPoint(kOuterSize.width() / 2, kOuterSize.height() / 2));
  }

  // The frames are shown while "USB数据调试状态状态" on the 15693 page is checked; the page
  // starts with it unchecked.
  core_ = std::make_unique<Core>(
      *showm, [this] { return RadioButton4 != nullptr && RadioButton4->isChecked(); });
  // The Core was just created on showm, so buildLogGroup must run before it. Until the card pages
  // are built, RadioButton4 is null and the frames are not shown.
  orderTabs();
  connectHandlers();
  // FormCreate runs under the same guard as any handler fired by a component.
  rfid::runGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
  // Destroying any other TForm1 leaves the global alone.
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::buildPages() {
  PageControl1 = new PageControl(centralWidget());
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(8, 8, 521, 537);
  struct Page {
    // A reference to the member pointer, so the loop fills TabSheet1 to TabSheet5 themselves.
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
    // Created without a parent; addTab reparents the sheet into the tab widget.
    page.sheet = new QWidget;
    page.sheet->setObjectName(QLatin1String(page.name));
    const int index = PageControl1->addTab(page.sheet, page.caption);
    // Only the first page has a tab; the others cannot be reached.
    PageControl1->setTabVisible(index, index == 0);
  }
  // Only the first page's content is built here; the card pages wait for buildCardPages.
  buildSystemSettingPage();
  buildSendBox();
  buildUserInfoGroup();
}

void TForm1::buildCardPages() {
  if (cardPagesBuilt_) return;
  // The flag is set before building, so a second call, even one made during the build, returns at
  // once.
  cardPagesBuilt_ = true;
  buildS50Page();
  buildUltralightPage();
  buildTypeBPage();
  buildIso15693Page();
  using rfid::connectHandler;
  // These connections are made here and not in connectHandlers, because the widgets are null until
  // their page exists.
  connectHandler(Button28, &QPushButton::clicked, this, &TForm1::Button28Click);
  connectHandler(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
  connectHandler(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click);
  connectHandler(CheckBox3, &QCheckBox::clicked, this, &TForm1::CheckBox3Click);
  // What the form's creation sets on the Ultralight page's lists.
  ListBox1->setCurrentRow(0);
  ListBox2->setCurrentRow(4);
}

void TForm1::buildSystemSettingPage() {
  GroupBox2 = group(TabSheet1, "GroupBox2", QStringLiteral("USB 升级命令"), {8, 8, 497, 124});
  Button1 = button(GroupBox2, "Button1", QStringLiteral("USB升级"), 408, 16);
  Edit11 = edit(GroupBox2, "Edit11", QStringLiteral("8000"), {224, 21, 73, 21});
  Label1 = label(GroupBox2, "Label1", QStringLiteral("毫秒    "), 316, 26);
  edt1 = edit(GroupBox2, "edt1", QString(), {11, 57, 385, 21});
  btn1 = button(GroupBox2, "btn1", QStringLiteral("装载程序"), 408, 54);
  btn2 = button(GroupBox2, "btn2", QStringLiteral("WriteBin"), 408, 89);
  // btn2 stays hidden; btn1Click only changes whether it is enabled.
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
  // The casts give the initializer list one element type.
  for (QWidget *w : {static_cast<QWidget *>(CheckBox4), static_cast<QWidget *>(Button8),
                     static_cast<QWidget *>(Button11), static_cast<QWidget *>(Button13),
                     static_cast<QWidget *>(Button12)})
    w->setEnabled(false);
  GroupBox15->setVisible(false);
  GroupBox15->setEnabled(false);
}

void TForm1::buildLogGroup() {
  GroupBox3 = group(centralWidget(), "GroupBox3", QStringLiteral("Data"), {544, 16, 391, 521});
  showm = new LogPaneWidget(GroupBox3);
  showm->setObjectName(QStringLiteral("showm"));
  showm->setGeometry(8, 16, 377, 497);
  // Tab moves the focus on, as in every other field of the window.
  showm->setTabChangesFocus(true);
  // The pane's own context menu is replaced by PopupMenu1.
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
  // The bar stays inside the window, where the constructor's height calculation counts it.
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

void TForm1::orderTabs() {
  QWidget *const order[] = {PageControl1, Button1, edt1, btn1, Edit11, Button2, Button14, showm};
  // Chains each widget to the next in the list; widgets that are not listed keep their default
  // place in the focus order.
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
  // Both "装载程序" buttons run the same loader, into the same edit and image.
  connectHandler(Button14, &QPushButton::clicked, this, &TForm1::btn1Click);

  connectHandler(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
  connectHandler(Button11, &QPushButton::clicked, this, &TForm1::Button11Click);
  connectHandler(Button13, &QPushButton::clicked, this, &TForm1::Button13Click);
  connectHandler(Button12, &QPushButton::clicked, this, &TForm1::Button12Click);
  connectHandler(CheckBox4, &QCheckBox::clicked, this, &TForm1::CheckBox3Click);
}

void TForm1::placeStatusBar() {
  const QWidget *client = centralWidget();
  // The bar spans the full client width along its bottom edge.
  StatusBar1->setGeometry(0, client->height() - kStatusBarHeight, client->width(),
                          kStatusBarHeight);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
  // Only resizes of the client move the status bar; the event then goes on to the base class.
  if (watched == centralWidget() && event->type() == QEvent::Resize) placeStatusBar();
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent *event) {
  // Ignoring the close keeps the window; the program ends through requestExit instead.
  event->ignore();
  N4Click();
}

void TForm1::FormCreate() {
  // The page control's geometry is already set, so its width is 521 and each tab is 521 / 6 - 1 =
  // 85 pixels wide.
  PageControl1->setTabWidth(PageControl1->width() / 6 - 1);
  PageControl1->setCurrentIndex(0);
  // The rows of ListBox1 and ListBox2 are set when their page is built.
  btn2->setEnabled(false);
}

void TForm1::N4Click() {
  // With a handler running (this one aside, when chosen from the menu), the end waits until the
  // outermost has returned to the main loop.
  rfid::requestExit();
}

void TForm1::N5Click() {
  // The dialog is built afresh for each showing and deleted after its modal run, leaving Form2
  // null again.
  if (Form2 == nullptr) Form2 = new TForm2;
  Form2->exec();
  delete Form2;
  Form2 = nullptr;
}

// The popup's commands act on the log pane directly.
void TForm1::Clear1Click() { showm->clear(); }
void TForm1::Save1Click() { showm->saveWithDialog(*SaveDialog1); }
void TForm1::SelectAll1Click() { showm->selectAll(); }
void TForm1::Copy1Click() { showm->copy(); }
void TForm1::Paste1Click() { showm->paste(); }
void TForm1::Cut1Click() { showm->cut(); }

// The text reaches the link as UTF-8.
void TForm1::Send(const QString &payloadText) { core_->link.send(payloadText.toStdString()); }
void TForm1::SendHex(const QString &frameText) { core_->link.sendHex(frameText.toStdString()); }
void TForm1::checkdata(const QString &text, QString &result) {
  // The result is returned through the reference, replacing its previous content.
  result = QString::fromStdString(rfid::checkdata(text.toStdString()));
}
void TForm1::Delay(int ms) { core_->waits.delay(ms); }
void TForm1::Delayy(int ms) { core_->waits.delayy(ms); }
void TForm1::falsereason(const QString &code) { rfid::falsereason(code.toStdString()); }

rfid::FrameLink &TForm1::link() { return core_->link; }
rfid::ProgramImage &TForm1::programImage() { return core_->image; }
rfid::CardCommands &TForm1::cardCommands() { return core_->cards; }

void TForm1::Button1Click() {
  // The upgrader reads Edit11 through the first callback whenever it calls it, not once here; the
  // second callback lets it enable or disable Button1.
  core_->upgrader.usbUpgrade([this] { return Edit11->text().toStdString(); },
                             [this](bool enabled) { Button1->setEnabled(enabled); });
}

void TForm1::btn1Click() {
  rfid::ProgramImage &image = core_->image;
  // A cancelled dialog or an empty selection clears the path and unloads the image, so btn2 is
  // never left enabled without a loaded image.
  if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) {
    edt1->clear();
    image.unload();
    btn2->setEnabled(false);
    return;
  }
  edt1->setText(OpenDialog1->selectedFiles().constFirst());
  // The path is built from UTF-16, so names outside ASCII reach the file system intact.
  switch (image.load(std::filesystem::path(edt1->text().toStdU16String()))) {
    case rfid::ProgramImage::LoadResult::Loaded:
      // Memo1 belongs to the user-information group, which buildPages creates, so it exists here.
      Memo1->setPlainText(QString::fromStdString(image.hexDump()));
      btn2->setEnabled(true);
      break;
    case rfid::ProgramImage::LoadResult::TooLarge:
      btn2->setEnabled(false);
      core_->boxes.showMessage(rfid::kImageTooLargeText);
      break;
    // On Failed, nothing is shown here; only btn2 is disabled.
    case rfid::ProgramImage::LoadResult::Failed:
      btn2->setEnabled(false);
      break;
  }
}

// Uploads the loaded image's records through the upgrader.
void TForm1::btn2Click() { core_->upgrader.uploadRecords(); }

// Runs the wireless load sequence through the upgrader.
void TForm1::Button2Click() { core_->upgrader.rfLoad(); }

}  // namespace rfid
