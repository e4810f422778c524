// SPDX-License-Identifier: GPL-3.0-or-later
// A control disabled while its command runs and enabled again however the command ends (an
// exception caught by the window's guard included), so a command cannot be started twice.
#pragma once

#include <QWidget>

class DisabledWhileRunning {
  public:
    explicit DisabledWhileRunning(QWidget* w) : w_(w) { w_->setEnabled(false); }
    ~DisabledWhileRunning() { w_->setEnabled(true); }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

  private:
    QWidget* w_;
};
