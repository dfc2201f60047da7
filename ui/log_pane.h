// The log pane showm: a rich-text box the core appends lines to.
#pragma once

#include <QTextEdit>
#include <string_view>

#include "core/host.h"

class LogPaneWidget : public QTextEdit, public rfid::LogPane {
  Q_OBJECT

 public:
  explicit LogPaneWidget(QWidget *parent = nullptr);

  void add(std::string_view text) override;
  void setColour(rfid::TextColour colour) override;
  void clear() override;

 private:
  QColor colour_;
};
