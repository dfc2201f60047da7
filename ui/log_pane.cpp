#include "ui/log_pane.h"

#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/file_io.h"
#include "ui/rtf_writer.h"

namespace rfid {

namespace {

// "黑体" first; where it is missing the first installed of its usual stand-ins.
QFont paneFont() {
  QFont font;
  font.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                    QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Microsoft YaHei"),
                    QStringLiteral("Droid Sans Fallback")});
  font.setBold(true);
  font.setPixelSize(11);
  // Shaped as any text: what the operator types or pastes may need the shaper's rules
  // (combining accents, joined scripts).
  return font;
}

std::u16string toU16(const QString &text) {
  return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

QString firstFamily(const QFont &font) {
  const QStringList families = font.families();
  return families.isEmpty() ? font.family() : families.first();
}

// Font size in half points; a size in pixels is taken at 96 pixels an inch and rounded to whole
// points, as the pane's 11 pixels are 8 points.
int halfPoints(const QFont &font) {
  if (font.pointSizeF() > 0) return static_cast<int>(std::lround(font.pointSizeF() * 2));
  if (font.pixelSize() > 0) return 2 * static_cast<int>(std::lround(font.pixelSize() * 0.75));
  return 24;
}

rfid::rtf::Font rtfFont(const QFont &font) {
  const QString family = firstFamily(font);
  bool ascii = true;
  for (QChar c : family) ascii = ascii && c.unicode() < 0x80;
  // A Chinese family name is declared with the GB2312 character set, as the pane's font is.
  return {toU16(family), ascii ? rfid::rtf::Charset::Default : rfid::rtf::Charset::Gb2312};
}

}  // namespace

LogPaneWidget::LogPaneWidget(QWidget *parent) : QTextEdit(parent) {
  setFont(paneFont());
  setAcceptRichText(true);
  setReadOnly(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // No maximum: the document holds every line appended.
  document()->setMaximumBlockCount(0);
}

QColor LogPaneWidget::menuHighlightColour() {
  return QApplication::palette("QMenu").color(QPalette::Active, QPalette::Highlight);
}

void LogPaneWidget::add(std::string_view text) { appendLine(text, format_, format_); }

void LogPaneWidget::addColoured(std::string_view text) {
  const QTextCharFormat highlight = formatFor(rfid::TextColour::MenuHighlight);
  format_ = formatFor(rfid::TextColour::WindowText);
  appendLine(text, highlight, format_);
  // The caret stands at the end after an append: typing there takes the colour set now.
  setCurrentCharFormat(format_);
}

void LogPaneWidget::appendLine(std::string_view text, const QTextCharFormat &lineFormat,
                               const QTextCharFormat &endFormat) {
  QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (line.contains(QLatin1Char('\r'))) {
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  }

  // In a shown pane the line goes in through the held edit's own cursor, which stays at the
  // end; otherwise through a cursor of its own, in one edit of the document.
  holdLayoutUntilNextPaint();
  std::optional<QTextCursor> own;
  if (!heldEdit_) {
    own.emplace(document());
    own->beginEditBlock();
  }
  QTextCursor &cursor = heldEdit_ ? *heldEdit_ : *own;
  const int end = document()->characterCount() - 1;
  if (cursor.position() != end || cursor.hasSelection()) cursor.setPosition(end);
  // Text the operator left on the last line keeps its line.
  if (cursor.block().length() > 1) cursor.insertBlock(cursor.blockFormat(), lineFormat);
  if (cursor.blockCharFormat() != lineFormat) cursor.setBlockCharFormat(lineFormat);
  cursor.insertText(line, lineFormat);
  cursor.insertBlock(cursor.blockFormat(), endFormat);
  if (own) own->endEditBlock();

  // The caret stands at the end after an append. A caret already there (nothing selected) has
  // moved on with the text; setting it again would scroll the view at once.
  const QTextCursor caret = textCursor();
  if (caret.hasSelection() || !caret.atEnd()) setTextCursor(cursor);
  scrollToEndAtNextPaint();
}

// The view follows the newest line, but moving it moves every pixel in view: it is done once,
// when the window next repaints, not once per line.
void LogPaneWidget::scrollToEndAtNextPaint() {
  scrollPending_ = true;
  QWidget *top = window();
  if (paintWatched_ != top) {
    if (paintWatched_) paintWatched_->removeEventFilter(this);
    paintWatched_ = top;
    top->installEventFilter(this);
  }
}

void LogPaneWidget::scrollIfPending() {
  if (!scrollPending_) return;
  scrollPending_ = false;
  // Only while the caret is where the last append left it: a caret the operator has moved since
  // has been brought into view already.
  if (textCursor().atEnd()) ensureCursorVisible();
}

// Lines appended in a shown pane go into the document at once, so its text is exact for every
// reader at every moment; but they are appended inside one edit of the document that stays open
// until the window next repaints or the pane is handed an event, and the document is laid out
// once when the edit ends, not once per line.
void LogPaneWidget::holdLayoutUntilNextPaint() {
  if (heldEdit_ || !isVisible()) return;
  heldEdit_.emplace(document());
  heldEdit_->beginEditBlock();
  // The repaint that ends the edit.
  viewport()->update();
  scrollToEndAtNextPaint();
}

void LogPaneWidget::layOutHeldLines() {
  if (!heldEdit_) return;
  QTextCursor edit = std::move(*heldEdit_);
  heldEdit_.reset();
  edit.endEditBlock();
}

bool LogPaneWidget::eventFilter(QObject *watched, QEvent *event) {
  if (watched == paintWatched_ && event->type() == QEvent::UpdateRequest) {
    layOutHeldLines();
    scrollIfPending();
  }
  return QTextEdit::eventFilter(watched, event);
}

bool LogPaneWidget::event(QEvent *event) {
  // A queued call reaches the pane after its scroll bars' ranges have changed: the scroll area
  // then shows or hides them, which needs no layout of the held lines (a change of the
  // viewport's size that follows reaches the viewport, and that does lay them out). Laying them
  // out for it would lay out each line on its own once the pane has a scroll bar: every layout
  // changes the bar's range and queues the next call.
  if (event->type() != QEvent::MetaCall) layOutHeldLines();
  return QTextEdit::event(event);
}

bool LogPaneWidget::viewportEvent(QEvent *event) {
  layOutHeldLines();
  return QTextEdit::viewportEvent(event);
}

void LogPaneWidget::showEvent(QShowEvent *event) {
  QTextEdit::showEvent(event);
  scrollIfPending();
}

// The highlight colour is read each time; the format made for it is kept while it stays the
// same.
QTextCharFormat LogPaneWidget::formatFor(rfid::TextColour colour) {
  if (colour != rfid::TextColour::MenuHighlight) return {};
  const QColor highlight = menuHighlightColour();
  if (highlightFormat_.foreground().color() != highlight ||
      !highlightFormat_.hasProperty(QTextFormat::ForegroundBrush)) {
    highlightFormat_ = QTextCharFormat();
    highlightFormat_.setForeground(highlight);
  }
  return highlightFormat_;
}

void LogPaneWidget::setColour(rfid::TextColour colour) {
  format_ = formatFor(colour);
  applyColourAtEnd();
}

void LogPaneWidget::applyColourAtEnd() {
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  if (!end.block().text().isEmpty()) return;
  end.setBlockCharFormat(format_);
  QTextCursor caret = textCursor();
  if (!caret.hasSelection() && caret.atEnd()) setCurrentCharFormat(format_);
}

void LogPaneWidget::clear() {
  layOutHeldLines();
  QTextEdit::clear();
  format_ = QTextCharFormat();
  applyColourAtEnd();
}

QStringList LogPaneWidget::lines() const {
  QStringList result;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    result.append(block.text());
  }
  if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
  return result;
}

namespace {

// The format of a fragment's text as a run of the rich-text writer.
rfid::rtf::Run runFormat(const QTextCharFormat &format, const QFont &base) {
  const QFont font = format.font().resolve(base);
  rfid::rtf::Run run;
  run.font = rtfFont(font);
  run.halfPoints = halfPoints(font);
  run.bold = font.bold();
  run.italic = font.italic();
  run.underline = font.underline();
  run.strikeOut = font.strikeOut();
  const QBrush brush = format.foreground();
  if (format.hasProperty(QTextFormat::ForegroundBrush) && brush.style() != Qt::NoBrush) {
    const QColor c = brush.color();
    run.colour =
        rfid::rtf::Colour{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                          static_cast<std::uint8_t>(c.blue())};
  }
  return run;
}

}  // namespace

// In one pass over the text, straight into one buffer: each format the document uses is
// declared the first time a fragment has it, and the header with the tables is put in front at
// the end. The text is read from one copy of the whole document.
QByteArray LogPaneWidget::toRtf() const {
  const QTextDocument &doc = *document();
  const QFont base = doc.defaultFont();
  const QString raw = doc.toRawText();
  const auto *units = reinterpret_cast<const char16_t *>(raw.utf16());
  rfid::rtf::Writer writer(rtfFont(base), halfPoints(base));
  std::vector<int> declared;  // by the document's format index: the writer's, or -1
  std::string out;
  out.reserve(256 + 4 * static_cast<std::size_t>(raw.size()) +
              8 * static_cast<std::size_t>(doc.blockCount()));
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || fragment.length() <= 0) continue;
      const auto index = static_cast<std::size_t>(fragment.charFormatIndex());
      if (index >= declared.size()) declared.resize(index + 1, -1);
      if (declared[index] < 0) {
        declared[index] = writer.declare(runFormat(fragment.charFormat(), base));
      }
      writer.run(out, declared[index],
                 std::u16string_view(units + fragment.position(),
                                     static_cast<std::size_t>(fragment.length())));
    }
    if (block.next().isValid()) rfid::rtf::Writer::paragraphBreak(out);
  }
  rfid::rtf::Writer::end(out);
  std::string header;
  writer.header(header);
  out.insert(0, header);
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

void LogPaneWidget::saveRtf(const QString &path) const { rfid::writeWholeFile(path, toRtf()); }

void LogPaneWidget::saveWithDialog(QFileDialog &dialog) {
  dialog.setWindowTitle(QStringLiteral("Save as！"));
  dialog.setNameFilter(QStringLiteral("text(.txt) (*.txt)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setDefaultSuffix(QString());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return;
  saveRtf(files.first());
}

namespace {
bool offersData(const QMimeData *source) {
  return source != nullptr && !source->formats().isEmpty();
}
}  // namespace

bool LogPaneWidget::canInsertFromMimeData(const QMimeData *source) const {
  return offersData(source) && QTextEdit::canInsertFromMimeData(source);
}

void LogPaneWidget::insertFromMimeData(const QMimeData *source) {
  if (offersData(source)) QTextEdit::insertFromMimeData(source);
}

}  // namespace rfid
