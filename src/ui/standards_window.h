// SPDX-License-Identifier: GPL-3.0-or-later
// The photometric standards window: a title and the grid of the standard stars of a chart.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "app/state.h"
#include "sheet/standards.h"

namespace Ui {
class StandardsWindow;
}

class StandardsWindow : public QDialog {
    Q_OBJECT

  public:
    // FormCreate: the English title when the interface is English.
    explicit StandardsWindow(taliven::AppState& state, QWidget* parent = nullptr);
    ~StandardsWindow() override;
    Ui::StandardsWindow* ui() const { return ui_.get(); }

    // Shows the window (not modal) with one row per standard: auid, ra and dec as the answer
    // gives them, label, and the eight band magnitudes.
    void showStandards(const std::vector<taliven::StandardStar>& stars);

  private:
    void prepareGrid();

    std::unique_ptr<Ui::StandardsWindow> ui_;
    taliven::AppState& state_;
};
