// The main window as the operator first sees it, shown and exposed, with its card pages built
// afterwards, on first use, as the tool builds them.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "ui/main_window.h"

class ShownWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.buildCardPages();
  }
  rfid::TForm1 window;
};
