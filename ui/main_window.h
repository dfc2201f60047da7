// The main window: the page control with the "System Setting" page and the hidden card pages,
// the log pane group, the status bar, the menus, the two file dialogs and the timer. Every
// component is a public member under its own name, which is also its objectName; every handler
// of the tool is a method of the window.
#pragma once

#include <QMainWindow>
#include <QTabWidget>
#include <memory>

#include "ui/file_dialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

namespace rfid {

class CardCommands;
class FrameLink;
class LogPaneWidget;
class ProgramImage;

// A page control whose tabs all have one fixed width (0: each tab as wide as its caption).
class PageControl : public QTabWidget {
 public:
  explicit PageControl(QWidget *parent = nullptr);
  void setTabWidth(int width);
  int tabWidth() const;
};

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget *parent = nullptr);
  ~TForm1() override;

  // The card test pages behind the hidden tabs ("14443A-MF", "Ultralight", "14443 B", "15693")
  // are built the first time they are asked for: the first screen shows none of them. Until
  // then their components are null. Building them again does nothing.
  void buildCardPages();
  bool cardPagesBuilt() const { return cardPagesBuilt_; }

  // Page control and pages, in page order: TabSheet1 "System Setting" (the only tab shown),
  // TabSheet2 "14443A-MF", TabSheet5 "Ultralight", TabSheet4 "14443 B", TabSheet3 "15693".
  PageControl *PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr;
  QWidget *TabSheet2 = nullptr;
  QWidget *TabSheet5 = nullptr;
  QWidget *TabSheet4 = nullptr;
  QWidget *TabSheet3 = nullptr;

  // USB upgrade group.
  QGroupBox *GroupBox2 = nullptr;
  QPushButton *Button1 = nullptr;
  QLineEdit *Edit11 = nullptr;
  QLabel *Label1 = nullptr;
  QLineEdit *edt1 = nullptr;
  QPushButton *btn1 = nullptr;
  QPushButton *btn2 = nullptr;

  // Wireless upgrade group.
  QGroupBox *GroupBox14 = nullptr;
  QPushButton *Button2 = nullptr;
  QLineEdit *Edit10 = nullptr;
  QPushButton *Button14 = nullptr;

  // The "14443A-MF" page: all of it in GroupBox8 "Type A", six rows separated by Panel1 to
  // Panel5. Each row's two radio pairs sit in containers of their own.
  QGroupBox *GroupBox8 = nullptr;
  QFrame *Panel1 = nullptr;
  QFrame *Panel2 = nullptr;
  QFrame *Panel3 = nullptr;
  QFrame *Panel4 = nullptr;
  QFrame *Panel5 = nullptr;
  // Row "Read:".
  QLabel *Label7 = nullptr;
  QLabel *Label10 = nullptr;
  QGroupBox *GroupBox4 = nullptr;
  QRadioButton *reqi = nullptr;
  QRadioButton *reqa = nullptr;
  QGroupBox *GroupBox5 = nullptr;
  QRadioButton *keya = nullptr;
  QRadioButton *keyb = nullptr;
  QLabel *Label12 = nullptr;
  QComboBox *ComboBox5 = nullptr;
  QLabel *Label9 = nullptr;
  QComboBox *ComboBox6 = nullptr;
  QLabel *Label11 = nullptr;
  QComboBox *ComboBox4 = nullptr;
  QPushButton *Button3 = nullptr;
  QCheckBox *CheckBox1 = nullptr;
  // Row "Write:".
  QLabel *Label8 = nullptr;
  QLabel *Label13 = nullptr;
  QGroupBox *GroupBox6 = nullptr;
  QRadioButton *reqii = nullptr;
  QRadioButton *reqaa = nullptr;
  QGroupBox *GroupBox7 = nullptr;
  QRadioButton *keyaa = nullptr;
  QRadioButton *keybb = nullptr;
  QLabel *Label15 = nullptr;
  QComboBox *ComboBox7 = nullptr;
  QLabel *Label14 = nullptr;
  QComboBox *ComboBox8 = nullptr;
  QLabel *Label16 = nullptr;
  QComboBox *ComboBox9 = nullptr;
  QLabel *Label17 = nullptr;
  QLineEdit *Edit3 = nullptr;
  QPushButton *Button4 = nullptr;
  QCheckBox *CheckBox2 = nullptr;
  // Row "InitVal:".
  QLabel *Label70 = nullptr;
  QFrame *Panel63 = nullptr;
  QRadioButton *reql2 = nullptr;
  QRadioButton *reqa2 = nullptr;
  QFrame *Panel64 = nullptr;
  QRadioButton *keya2 = nullptr;
  QRadioButton *keyb2 = nullptr;
  QLabel *Label37 = nullptr;
  QLineEdit *Edit57 = nullptr;
  QLabel *Label30 = nullptr;
  QLineEdit *Edit58 = nullptr;
  QLabel *Label41 = nullptr;
  QLineEdit *Edit59 = nullptr;
  QPushButton *Button26 = nullptr;
  // Row "Decrementl:".
  QLabel *Label74 = nullptr;
  QFrame *Panel65 = nullptr;
  QRadioButton *reql3 = nullptr;
  QRadioButton *reqa3 = nullptr;
  QFrame *Panel66 = nullptr;
  QRadioButton *keya3 = nullptr;
  QRadioButton *keyb3 = nullptr;
  QLabel *Label39 = nullptr;
  QLineEdit *Edit62 = nullptr;
  QLabel *Label31 = nullptr;
  QLineEdit *Edit63 = nullptr;
  QLabel *Label42 = nullptr;
  QLineEdit *Edit64 = nullptr;
  QPushButton *Button27 = nullptr;
  // Row "Increment:".
  QLabel *Label78 = nullptr;
  QFrame *Panel68 = nullptr;
  QRadioButton *reql4 = nullptr;
  QRadioButton *reqa4 = nullptr;
  QFrame *Panel69 = nullptr;
  QRadioButton *keya4 = nullptr;
  QRadioButton *keyb4 = nullptr;
  QLabel *Label40 = nullptr;
  QLineEdit *Edit66 = nullptr;
  QLabel *Label33 = nullptr;
  QLineEdit *Edit67 = nullptr;
  QLabel *Label43 = nullptr;
  QLineEdit *Edit68 = nullptr;
  QPushButton *Button28 = nullptr;
  // Row "GET_SNR:".
  QLabel *Label81 = nullptr;
  QFrame *Panel71 = nullptr;
  QRadioButton *reql5 = nullptr;
  QRadioButton *reqa5 = nullptr;
  QFrame *Panel72 = nullptr;
  QRadioButton *nohalt = nullptr;
  QRadioButton *yeshalt = nullptr;
  QPushButton *Button29 = nullptr;
  QCheckBox *CheckBox3 = nullptr;

  // Send box (hidden and disabled).
  QGroupBox *GroupBox15 = nullptr;
  QPlainTextEdit *Memo2 = nullptr;
  QLabel *Label18 = nullptr;
  QLineEdit *Edit2 = nullptr;
  QLabel *Label19 = nullptr;
  QCheckBox *CheckBox4 = nullptr;
  QPushButton *Button8 = nullptr;
  QPushButton *Button11 = nullptr;
  QPushButton *Button13 = nullptr;
  QPushButton *Button12 = nullptr;

  // User-information group (hidden and disabled).
  QGroupBox *GroupBox13 = nullptr;
  QLabel *Label4 = nullptr;
  QLineEdit *Edit1 = nullptr;
  QLabel *Label47 = nullptr;
  QLineEdit *Edit6 = nullptr;
  QLabel *Label49 = nullptr;
  QPushButton *Button9 = nullptr;
  QLabel *Label5 = nullptr;
  QLineEdit *Edit7 = nullptr;
  QLabel *Label50 = nullptr;
  QLineEdit *Edit8 = nullptr;
  QLabel *Label51 = nullptr;
  QPushButton *Button10 = nullptr;
  QPlainTextEdit *Memo1 = nullptr;

  // "Ultralight" page: the request and halt rows.
  QGroupBox *GroupBox9 = nullptr;
  QLabel *Label105 = nullptr;
  QGroupBox *GroupBox23 = nullptr;
  QRadioButton *Uli = nullptr;
  QRadioButton *Ula = nullptr;
  QPushButton *Button55 = nullptr;
  QFrame *Panel16 = nullptr;
  QLabel *Label34 = nullptr;
  QPushButton *Button17 = nullptr;
  QFrame *Panel9 = nullptr;
  // Its read and write group: the read box, then the write box.
  QGroupBox *GroupBox18 = nullptr;
  QGroupBox *GroupBox19 = nullptr;
  QLabel *Label106 = nullptr;
  QListWidget *ListBox1 = nullptr;
  QGroupBox *GroupBox24 = nullptr;
  QRadioButton *Ulii = nullptr;
  QRadioButton *Ulaa = nullptr;
  QPushButton *Button18 = nullptr;
  QGroupBox *GroupBox20 = nullptr;
  QLabel *Label104 = nullptr;
  QListWidget *ListBox2 = nullptr;
  QLineEdit *Edit9 = nullptr;
  QLabel *Label52 = nullptr;
  QLineEdit *Edit56 = nullptr;
  QGroupBox *GroupBox25 = nullptr;
  QRadioButton *Uliii = nullptr;
  QRadioButton *Ulaaa = nullptr;
  QPushButton *Button54 = nullptr;

  // "14443 B" page.
  QGroupBox *GroupBox11 = nullptr;
  QLabel *Label28 = nullptr;
  QPushButton *Button31 = nullptr;
  QFrame *Panel10 = nullptr;
  QLineEdit *Edit78 = nullptr;
  QLabel *Label88 = nullptr;
  QLineEdit *Edit77 = nullptr;
  QLabel *Label87 = nullptr;
  QPushButton *Button36 = nullptr;
  QGroupBox *GroupBox1 = nullptr;
  QPushButton *Button7 = nullptr;

  // "15693" page: its command rows, top to bottom.
  QGroupBox *GroupBox10 = nullptr;
  QLabel *Label23 = nullptr;
  QPushButton *Button6 = nullptr;
  QFrame *Panel6 = nullptr;
  QLabel *Label26 = nullptr;
  QLineEdit *flagr = nullptr;
  QLabel *Label24 = nullptr;
  QLineEdit *startr = nullptr;
  QLabel *Label25 = nullptr;
  QLineEdit *numberr = nullptr;
  QLabel *Label29 = nullptr;
  QPushButton *Button38 = nullptr;
  QFrame *Panel7 = nullptr;
  QLabel *Label32 = nullptr;
  QLineEdit *flagw = nullptr;
  QLabel *Label35 = nullptr;
  QLineEdit *startw = nullptr;
  QLabel *Label48 = nullptr;
  QLineEdit *numberw = nullptr;
  QLabel *Label72 = nullptr;
  QPushButton *Button39 = nullptr;
  QLineEdit *dataw = nullptr;
  QLabel *Label27 = nullptr;
  QFrame *Panel8 = nullptr;
  QLabel *Label44 = nullptr;
  QPushButton *Button5 = nullptr;
  QLineEdit *Edit4 = nullptr;
  QLabel *Label45 = nullptr;
  QLineEdit *Edit5 = nullptr;
  QLabel *Label46 = nullptr;
  QFrame *Panel11 = nullptr;
  // Its reading-state group.
  QGroupBox *GroupBox12 = nullptr;
  QRadioButton *RadioButton3 = nullptr;
  QRadioButton *RadioButton4 = nullptr;
  QRadioButton *RadioButton19 = nullptr;

  // Log pane group.
  QGroupBox *GroupBox3 = nullptr;
  LogPaneWidget *showm = nullptr;

  QStatusBar *StatusBar1 = nullptr;

  // Main menu.
  QMenuBar *MainMenu1 = nullptr;
  QMenu *MenuItem1 = nullptr;  // "System"
  QAction *N4 = nullptr;       // "Exit"
  QMenu *N3 = nullptr;         // "Style"
  QAction *N11 = nullptr;
  QAction *N12 = nullptr;
  QAction *N13 = nullptr;
  QAction *N14 = nullptr;
  QAction *N51 = nullptr;
  QAction *N61 = nullptr;
  QMenu *N2 = nullptr;  // "About"
  QAction *N5 = nullptr;
  QAction *COM1 = nullptr;
  QAction *N10 = nullptr;
  QAction *S50S701 = nullptr;
  QAction *Ultralight1 = nullptr;
  QAction *ISO14443B1 = nullptr;
  QAction *ISO156931 = nullptr;

  // The log pane's popup menu.
  QMenu *PopupMenu1 = nullptr;
  QAction *Clear1 = nullptr;
  QAction *Save1 = nullptr;
  QAction *SelectAll1 = nullptr;
  QAction *N1 = nullptr;  // separator
  QAction *Copy1 = nullptr;
  QAction *Paste1 = nullptr;
  QAction *Cut1 = nullptr;

  // Persistent file dialogs, built the first time they are asked for: what one command sets on
  // them stays for the next.
  rfid::LazyFileDialog SaveDialog1;
  rfid::LazyFileDialog OpenDialog1;

  QTimer *Timer1 = nullptr;  // disabled, never used

  // Handlers. Each runs through the handler guard when its component fires it.
  void FormCreate();
  void N4Click();
  void N5Click();

  void Clear1Click();
  void Save1Click();
  void SelectAll1Click();
  void Copy1Click();
  void Paste1Click();
  void Cut1Click();

  void Button1Click();
  void btn1Click();
  void btn2Click();
  void Button2Click();

  void Button8Click();
  void Button11Click();
  void Button13Click();
  void Button12Click();

  void Button9Click();
  void Button10Click();

  void Button28Click();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();

  void Button55Click();
  void Button17Click();
  void Button18Click();
  void Button54Click();

  void Button31Click();
  void Button7Click();

  void Button6Click();
  void Button38Click();
  void Button39Click();

  // The frame link, the waits and the reason lookup, as the handlers call them.
  void Send(const QString &payloadText);
  void SendHex(const QString &frameText);
  void checkdata(const QString &text, QString &result);
  void Delay(int ms);
  void Delayy(int ms);
  void falsereason(const QString &code);
  // The pairs of a UID's hex text, last pair first, each followed by a blank.
  QString cdate(const QString &text);

  // The reader link and the program image the handlers work on.
  rfid::FrameLink &link();
  rfid::ProgramImage &programImage();
  // The card test commands the card pages' handlers call.
  rfid::CardCommands &cardCommands();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // Closing the window by its close button or system menu does what "Exit" does: the window
  // stays, working, until the running handlers have returned, and then the program ends.
  void closeEvent(QCloseEvent *event) override;

 private:
  struct Core;
  std::unique_ptr<Core> core_;
  bool cardPagesBuilt_ = false;

  void buildPages();
  void buildSystemSettingPage();
  void buildS50Page();  // ui/page_s50.cpp
  void buildSendBox();
  void buildUserInfoGroup();   // ui/user_info_group.cpp
  void buildUltralightPage();  // ui/page_ultralight.cpp
  void buildTypeBPage();       // ui/page_typeb.cpp
  void buildIso15693Page();    // ui/page_iso15693.cpp
  void buildLogGroup();
  void buildMenus();
  void orderTabs();
  void connectHandlers();
  void placeStatusBar();
};

// The main window, while the application runs.
extern TForm1 *Form1;

}  // namespace rfid
