// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <array>

#include "veltrane/calculate.h"

class QLineEdit;
class QMessageBox;

namespace veltrane::window {

class Extras;

// The calculator window, built from the control table.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  // The context menu's entries and the windows they open.
  Extras* extras() const { return extras_; }

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void calc_Click();

  std::array<QLineEdit*, kInputFields.size()> inputs_{};    // in the core's order of input fields
  std::array<QLineEdit*, kDisplayOrder.size()> outputs_{};  // in display order
  QMessageBox* notice_ = nullptr;
  Extras* extras_ = nullptr;
};

}  // namespace veltrane::window
