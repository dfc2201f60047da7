// The log pane showm: a rich-text box the core appends lines to, in the automatic text colour or
// in the menu-highlight colour, and that the operator can edit, clear and save as rich text.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <optional>
#include <string_view>

#include "core/host.h"

class QFileDialog;
class QMimeData;

namespace rfid {

class LogPaneWidget : public QTextEdit, public LogPane {
  Q_OBJECT

 public:
  explicit LogPaneWidget(QWidget *parent = nullptr);

  // Appends the text (UTF-8) as a line at the end: a CR LF, CR or LF inside it starts a new
  // line, a text ending in CR LF leaves an empty line, an empty text is an empty line. The pane
  // always ends on an empty line where the caret stands after an append; text typed there
  // without a line break keeps its line, the next append starts below it. There is no size
  // limit.
  void add(std::string_view text) override;
  // Sets the colour of the lines appended from now on. The menu-highlight colour is read from
  // the application's menu palette now; the window-text colour is the automatic colour, which
  // follows the palette.
  void setColour(rfid::TextColour colour) override;
  // A line in the menu-highlight colour, after which the automatic colour is set again: as
  // setColour, add and setColour would leave the pane, in one edit of the document (so it is
  // laid out once, not three times).
  void addColoured(std::string_view text) override;
  // Empties the pane, text and formatting; the next line stands on the first line in the
  // automatic colour.
  void clear() override;

  // The pane's lines as the operator sees them, without the empty line the pane ends on after
  // an append.
  QStringList lines() const;

  // Sets up the shared save dialog (title "Save as！", one filter for *.txt, no default suffix,
  // no question before replacing a file) and runs it; unless it is cancelled, writes the pane's
  // content as rich text to the chosen file as it was named. Throws std::runtime_error naming
  // the file and the reason when it cannot be written.
  void saveWithDialog(QFileDialog &dialog);
  // Writes the pane's content as rich text to the file: a new name, or a regular file that is
  // replaced once everything was written. Throws std::runtime_error naming the file and the
  // reason when it cannot be created or written, leaving any old file as it was.
  void saveRtf(const QString &path) const;
  // The pane's content as a Rich Text Format document: text, fonts and text colours.
  QByteArray toRtf() const;

  // The colour the system shows menu highlights in, as the application's palette has it now.
  static QColor menuHighlightColour();

 protected:
  // Pasting or dropping nothing inserts nothing: data that is missing or offers no format at
  // all (what an X11 clipboard with no owner gives) is refused before the text control reads it.
  bool canInsertFromMimeData(const QMimeData *source) const override;
  void insertFromMimeData(const QMimeData *source) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *event) override;
  bool viewportEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void holdLayoutUntilNextPaint();
  void layOutHeldLines();
  void scrollToEndAtNextPaint();
  void scrollIfPending();
  // Moves the end of the pane, where the operator types next and the next line is written, to
  // the current colour.
  void applyColourAtEnd();
  // Appends the line in lineFormat; the empty line after it, where the next text goes, takes
  // endFormat.
  void appendLine(std::string_view text, const QTextCharFormat &lineFormat,
                  const QTextCharFormat &endFormat);
  QTextCharFormat formatFor(rfid::TextColour colour);

  QTextCharFormat format_;           // no foreground: the automatic colour
  QTextCharFormat highlightFormat_;  // in the highlight colour read last
  bool scrollPending_ = false;
  std::optional<QTextCursor> heldEdit_;  // the open edit the lines since the last repaint are in
  QPointer<QObject> paintWatched_;       // the window whose repaints bring the end into view
};

}  // namespace rfid
