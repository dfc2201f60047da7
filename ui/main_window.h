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

  // Page control and pages, in page order: TabSheet1 "System Setting" (the only tab shown),
  // TabSheet2 "14443A-MF", TabSheet5 "Ultralight", TabSheet4 "14443 B", TabSheet3 "15693".
  PageControl *PageControl1;
  QWidget *TabSheet1;
  QWidget *TabSheet2;
  QWidget *TabSheet5;
  QWidget *TabSheet4;
  QWidget *TabSheet3;

  // USB upgrade group.
  QGroupBox *GroupBox2;
  QPushButton *Button1;
  QLineEdit *Edit11;
  QLabel *Label1;
  QLineEdit *edt1;
  QPushButton *btn1;
  QPushButton *btn2;

  // Wireless upgrade group.
  QGroupBox *GroupBox14;
  QPushButton *Button2;
  QLineEdit *Edit10;
  QPushButton *Button14;

  // The "14443A-MF" page: all of it in GroupBox8 "Type A", six rows separated by Panel1 to
  // Panel5. Each row's two radio pairs sit in containers of their own.
  QGroupBox *GroupBox8;
  QFrame *Panel1;
  QFrame *Panel2;
  QFrame *Panel3;
  QFrame *Panel4;
  QFrame *Panel5;
  // Row "Read:".
  QLabel *Label7;
  QLabel *Label10;
  QGroupBox *GroupBox4;
  QRadioButton *reqi;
  QRadioButton *reqa;
  QGroupBox *GroupBox5;
  QRadioButton *keya;
  QRadioButton *keyb;
  QLabel *Label12;
  QComboBox *ComboBox5;
  QLabel *Label9;
  QComboBox *ComboBox6;
  QLabel *Label11;
  QComboBox *ComboBox4;
  QPushButton *Button3;
  QCheckBox *CheckBox1;
  // Row "Write:".
  QLabel *Label8;
  QLabel *Label13;
  QGroupBox *GroupBox6;
  QRadioButton *reqii;
  QRadioButton *reqaa;
  QGroupBox *GroupBox7;
  QRadioButton *keyaa;
  QRadioButton *keybb;
  QLabel *Label15;
  QComboBox *ComboBox7;
  QLabel *Label14;
  QComboBox *ComboBox8;
  QLabel *Label16;
  QComboBox *ComboBox9;
  QLabel *Label17;
  QLineEdit *Edit3;
  QPushButton *Button4;
  QCheckBox *CheckBox2;
  // Row "InitVal:".
  QLabel *Label70;
  QFrame *Panel63;
  QRadioButton *reql2;
  QRadioButton *reqa2;
  QFrame *Panel64;
  QRadioButton *keya2;
  QRadioButton *keyb2;
  QLabel *Label37;
  QLineEdit *Edit57;
  QLabel *Label30;
  QLineEdit *Edit58;
  QLabel *Label41;
  QLineEdit *Edit59;
  QPushButton *Button26;
  // Row "Decrementl:".
  QLabel *Label74;
  QFrame *Panel65;
  QRadioButton *reql3;
  QRadioButton *reqa3;
  QFrame *Panel66;
  QRadioButton *keya3;
  QRadioButton *keyb3;
  QLabel *Label39;
  QLineEdit *Edit62;
  QLabel *Label31;
  QLineEdit *Edit63;
  QLabel *Label42;
  QLineEdit *Edit64;
  QPushButton *Button27;
  // Row "Increment:".
  QLabel *Label78;
  QFrame *Panel68;
  QRadioButton *reql4;
  QRadioButton *reqa4;
  QFrame *Panel69;
  QRadioButton *keya4;
  QRadioButton *keyb4;
  QLabel *Label40;
  QLineEdit *Edit66;
  QLabel *Label33;
  QLineEdit *Edit67;
  QLabel *Label43;
  QLineEdit *Edit68;
  QPushButton *Button28;
  // Row "GET_SNR:".
  QLabel *Label81;
  QFrame *Panel71;
  QRadioButton *reql5;
  QRadioButton *reqa5;
  QFrame *Panel72;
  QRadioButton *nohalt;
  QRadioButton *yeshalt;
  QPushButton *Button29;
  QCheckBox *CheckBox3;

  // Send box (hidden and disabled).
  QGroupBox *GroupBox15;
  QPlainTextEdit *Memo2;
  QLabel *Label18;
  QLineEdit *Edit2;
  QLabel *Label19;
  QCheckBox *CheckBox4;
  QPushButton *Button8;
  QPushButton *Button11;
  QPushButton *Button13;
  QPushButton *Button12;

  // User-information group (hidden and disabled).
  QGroupBox *GroupBox13;
  QLabel *Label4;
  QLineEdit *Edit1;
  QLabel *Label47;
  QLineEdit *Edit6;
  QLabel *Label49;
  QPushButton *Button9;
  QLabel *Label5;
  QLineEdit *Edit7;
  QLabel *Label50;
  QLineEdit *Edit8;
  QLabel *Label51;
  QPushButton *Button10;
  QPlainTextEdit *Memo1;

  // "Ultralight" page: the request and halt rows.
  QGroupBox *GroupBox9;
  QLabel *Label105;
  QGroupBox *GroupBox23;
  QRadioButton *Uli;
  QRadioButton *Ula;
  QPushButton *Button55;
  QFrame *Panel16;
  QLabel *Label34;
  QPushButton *Button17;
  QFrame *Panel9;
  // Its read and write group: the read box, then the write box.
  QGroupBox *GroupBox18;
  QGroupBox *GroupBox19;
  QLabel *Label106;
  QListWidget *ListBox1;
  QGroupBox *GroupBox24;
  QRadioButton *Ulii;
  QRadioButton *Ulaa;
  QPushButton *Button18;
  QGroupBox *GroupBox20;
  QLabel *Label104;
  QListWidget *ListBox2;
  QLineEdit *Edit9;
  QLabel *Label52;
  QLineEdit *Edit56;
  QGroupBox *GroupBox25;
  QRadioButton *Uliii;
  QRadioButton *Ulaaa;
  QPushButton *Button54;

  // "14443 B" page.
  QGroupBox *GroupBox11;
  QLabel *Label28;
  QPushButton *Button31;
  QFrame *Panel10;
  QLineEdit *Edit78;
  QLabel *Label88;
  QLineEdit *Edit77;
  QLabel *Label87;
  QPushButton *Button36;
  QGroupBox *GroupBox1;
  QPushButton *Button7;

  // "15693" page: its command rows, top to bottom.
  QGroupBox *GroupBox10;
  QLabel *Label23;
  QPushButton *Button6;
  QFrame *Panel6;
  QLabel *Label26;
  QLineEdit *flagr;
  QLabel *Label24;
  QLineEdit *startr;
  QLabel *Label25;
  QLineEdit *numberr;
  QLabel *Label29;
  QPushButton *Button38;
  QFrame *Panel7;
  QLabel *Label32;
  QLineEdit *flagw;
  QLabel *Label35;
  QLineEdit *startw;
  QLabel *Label48;
  QLineEdit *numberw;
  QLabel *Label72;
  QPushButton *Button39;
  QLineEdit *dataw;
  QLabel *Label27;
  QFrame *Panel8;
  QLabel *Label44;
  QPushButton *Button5;
  QLineEdit *Edit4;
  QLabel *Label45;
  QLineEdit *Edit5;
  QLabel *Label46;
  QFrame *Panel11;
  // Its reading-state group.
  QGroupBox *GroupBox12;
  QRadioButton *RadioButton3;
  QRadioButton *RadioButton4;
  QRadioButton *RadioButton19;

  // Log pane group.
  QGroupBox *GroupBox3;
  LogPaneWidget *showm;

  QStatusBar *StatusBar1;

  // Main menu.
  QMenuBar *MainMenu1;
  QMenu *MenuItem1;  // "System"
  QAction *N4;       // "Exit"
  QMenu *N3;         // "Style"
  QAction *N11;
  QAction *N12;
  QAction *N13;
  QAction *N14;
  QAction *N51;
  QAction *N61;
  QMenu *N2;  // "About"
  QAction *N5;
  QAction *COM1;
  QAction *N10;
  QAction *S50S701;
  QAction *Ultralight1;
  QAction *ISO14443B1;
  QAction *ISO156931;

  // The log pane's popup menu.
  QMenu *PopupMenu1;
  QAction *Clear1;
  QAction *Save1;
  QAction *SelectAll1;
  QAction *N1;  // separator
  QAction *Copy1;
  QAction *Paste1;
  QAction *Cut1;

  // Persistent file dialogs, built the first time they are asked for: what one command sets on
  // them stays for the next.
  rfid::LazyFileDialog SaveDialog1;
  rfid::LazyFileDialog OpenDialog1;

  QTimer *Timer1;  // disabled, never used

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
