// SPDX-License-Identifier: GPL-3.0-or-later
// The Tonight window: which night it is, for the stars of the current list the maxima and
// minima whose spans fall in tonight's observable hours, the long-period stars near their
// maximum or minimum, each star's observable window, and the altitude curve of the selected
// star. Times are UT, with the site's local time beside them.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "app/state.h"
#include "sky/tonight.h"
#include "ui/prompts.h"

namespace Ui {
class TonightWindow;
}
class RowListModel;
class AltitudeCurveView;

class TonightWindow : public QDialog {
    Q_OBJECT

  public:
    // showStar: shows a catalogue star on the Variable sheet (double-click on a row).
    TonightWindow(taliven::AppState& state, Prompts& prompts, std::function<void(int)> showStar,
                  QWidget* parent = nullptr);
    ~TonightWindow() override;
    Ui::TonightWindow* ui() const { return ui_.get(); }

    // Computes tonight for the current list and shows the window; without a site, says so.
    void showTonight();
    void refreshTonight();
    void exportTonight();
    // The altitude curve of a catalogue star.
    void showCurve(int star);

    const std::vector<int>& eventStars() const { return eventStars_; }
    const std::vector<int>& listedStars() const { return listedStars_; }
    const std::vector<int>& datedStars() const { return datedStars_; }

  private:
    bool compute();
    void applyCaptions();
    // A row of one of the lists chosen: its star's curve, and the Variable sheet when `open`.
    void rowChosen(int row, const std::vector<int>& stars, bool open);

    std::unique_ptr<Ui::TonightWindow> ui_;
    taliven::AppState& state_;
    Prompts& prompts_;
    std::function<void(int)> showStar_;
    RowListModel* eventsModel_ = nullptr;
    RowListModel* starsModel_ = nullptr;
    RowListModel* datedModel_ = nullptr;
    std::unique_ptr<taliven::sky::Night> night_;
    taliven::sky::ObservingSite site_;
    taliven::sky::TonightTexts texts_;
    std::vector<int> eventStars_, listedStars_, datedStars_;
};
