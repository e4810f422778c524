// The photometric standards window: a title and the grid of the standard stars of a chart.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "app/state.h"
#include "sheet/standards.h"

namespace Ui {
class TForm9;
}

class TForm9 : public QDialog {
    Q_OBJECT

  public:
    // FormCreate: the English title when the interface is English.
    explicit TForm9(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm9() override;
    Ui::TForm9* ui() const { return ui_.get(); }

    // Shows the window (not modal) with one row per standard: auid, ra and dec as the answer
    // gives them, label, and the eight band magnitudes.
    void showStandards(const std::vector<taliven::StandardStar>& stars);

  private:
    void prepareGrid();

    std::unique_ptr<Ui::TForm9> ui_;
    taliven::AppState& state_;
};
