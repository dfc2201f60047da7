// The send box: hex text from the user-information memo Memo1 goes to the reader as it stands,
// and the memo's text is loaded from and saved to plain text files in the system's code page.
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QStringList>

#include "core/code_page.h"
#include "core/text.h"
#include "ui/file_io.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"

namespace rfid {

namespace {

// The chosen file of an accepted dialog, or an empty name.
QString chosenFile(QFileDialog &dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.constFirst();
}

}  // namespace

void TForm1::Button8Click() {
  // The memo's lines joined by CR LF; SendHex keeps only the hex digits.
  SendHex(Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

void TForm1::Button11Click() {
  // The title stays for the program load, which runs the same dialog without setting one.
  OpenDialog1->setWindowTitle(QStringLiteral("载入数据！"));
  const QString path = chosenFile(*OpenDialog1);
  if (path.isEmpty()) return;
  const QByteArray bytes = rfid::readWholeFile(path);
  // Every line break of the file, CR LF or a lone CR or LF, is one line break of the memo.
  const std::string text = rfid::withLineBreaks(
      rfid::gbkToUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
      "\n");
  Memo1->setPlainText(QString::fromStdString(text));
}

void TForm1::Button13Click() {
  SaveDialog1->setWindowTitle(QStringLiteral("保存接收数据！"));
  SaveDialog1->setNameFilter(QStringLiteral("文本文件(.txt) (*.txt)"));
  // The filter shows as its name alone.
  SaveDialog1->setOption(QFileDialog::HideNameFilterDetails, true);
  const QString path = chosenFile(*SaveDialog1);
  if (path.isEmpty()) return;
  // The memo's text as it stands, its lines separated by CR LF, no terminator, no byte-order
  // mark.
  const std::string bytes =
      rfid::utf8ToGbk(rfid::withLineBreaks(Memo1->toPlainText().toStdString(), rfid::kCrLf));
  rfid::writeWholeFile(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void TForm1::Button12Click() { showm->clear(); }

}  // namespace rfid
