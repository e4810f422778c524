// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: the version line, the licence text and the credit line.
#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

namespace Ui {
class AboutBox;
}

class AboutBox : public QDialog {
    Q_OBJECT

  public:
    // Runs fillTexts.
    explicit AboutBox(taliven::AppState& state, QWidget* parent = nullptr);
    ~AboutBox() override;
    Ui::AboutBox* ui() const { return ui_.get(); }

    void fillTexts();

  private:
    std::unique_ptr<Ui::AboutBox> ui_;
    taliven::AppState& state_;
};
