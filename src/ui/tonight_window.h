// SPDX-License-Identifier: GPL-3.0-or-later
// The Tonight window: for the stars of the current list, the predicted maxima and minima of
// tonight's dark hours with their altitudes, each star's observable window, and the altitude
// curve of the selected star. Times are UT, with the system's local time beside them.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/state.h"
#include "sky/tonight.h"
#include "ui/prompts.h"

namespace Ui {
class TonightWindow;
}
class RowListModel;
class AltitudeCurveView;

// The program's clock (local time) as a Julian date UT, through the system's time zone.
double julianDateNowUT();
// The system time zone's offset from UT at a Julian date, seconds.
int utcOffsetAt(double jd);
// What a command that needs the site says when the configuration has none.
QString siteMissingMessage(std::string_view langage);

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
    std::unique_ptr<taliven::sky::Night> night_;
    taliven::sky::ObservingSite site_;
    taliven::sky::TonightTexts texts_;
    std::vector<int> eventStars_, listedStars_;
};
