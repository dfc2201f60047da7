#include "ui/log_pane.h"

#include <QPalette>
#include <QTextCursor>

LogPaneWidget::LogPaneWidget(QWidget *parent) : QTextEdit(parent) {
  setColour(rfid::TextColour::WindowText);
}

void LogPaneWidget::add(std::string_view text) {
  QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (!document()->isEmpty()) cursor.insertBlock();
  QTextCharFormat format;
  format.setForeground(colour_);
  cursor.insertText(line, format);
  setTextCursor(cursor);
}

void LogPaneWidget::setColour(rfid::TextColour colour) {
  colour_ = colour == rfid::TextColour::MenuHighlight ? palette().color(QPalette::Highlight)
                                                      : palette().color(QPalette::Text);
}

void LogPaneWidget::clear() {
  QTextEdit::clear();
  setColour(rfid::TextColour::WindowText);
}
