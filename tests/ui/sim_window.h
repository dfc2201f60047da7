// The window over the real transport library in its simulated-reader backend, with the real
// device library bound, for tests of the hidden pages and groups.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "cards/device_library.h"
#include "drivers/sim/card_side.h"
#include "drivers/sim/reader_sim.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"

using rfid::TForm1;

class SimWindowTest : public testing::Test {
 public:
  void SetUp() override {
    // The transport library picks its backend at the first transfer.
    setenv("RFID_USB", "sim", 1);
    rfidsim::Reader::instance().reset();
    rfidsim::cards().reset();
    std::string error;
    auto library = rfid::loadDeviceLibrary(RFID_BIN_DIR, error);
    ASSERT_TRUE(library) << error;
    rfid::boundDeviceLibrary() = *library;
    window_ = std::make_unique<TForm1>();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->buildCardPages();
  }

  TForm1 &window() { return *window_; }
  QStringList log() const { return window_->showm->lines(); }

  // Enables a control of a hidden, disabled group and the group around it, which the operator
  // cannot do, so that a test can click it.
  static void makeClickable(QWidget *control) {
    for (QWidget *w = control; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
      w->setEnabled(true);
    }
  }

  // Nothing reached the log pane, the reader or the device library.
  void expectNothingSent() {
    EXPECT_TRUE(window_->showm->toPlainText().isEmpty())
        << window_->showm->toPlainText().toStdString();
    EXPECT_TRUE(rfidsim::Reader::instance().frames().empty());
    EXPECT_TRUE(rfidsim::cards().calls().empty());
  }

 private:
  std::unique_ptr<TForm1> window_;
};
