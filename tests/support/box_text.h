// What a message box shows the operator: its text as it stands where the box takes it as plain
// text, and what the rich-text rendering leaves of it (tags swallowed, pictures in their place)
// where the box takes it as rich text, as Qt's automatic format does for text that looks like
// markup. A test that compares this with the literal text sees a box that renders a field.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTextDocument>

inline QString shownText(const QMessageBox &box) {
  const Qt::TextFormat format = box.textFormat();
  const bool rich =
      format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(box.text()));
  if (!rich) return box.text();
  QTextDocument document;
  document.setHtml(box.text());
  return document.toPlainText();
}
