// The about box: a panel with one label; no buttons, closed with its close button.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;

namespace rfid {

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget *parent = nullptr);

  QFrame *Panel1;
  QLabel *Label1;
};

// The about box made at start-up, shown by the first "About QIRVO"; empty once that one has
// been shown and freed.
extern TForm2 *Form2;

}  // namespace rfid
