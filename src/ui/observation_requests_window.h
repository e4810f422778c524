// SPDX-License-Identifier: GPL-3.0-or-later
// The observation-request dialog: picks stars from the AFOEV and AAVSO bulletins of a campaign
// into the current list. Created once at start-up and reused; its controls keep their values.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "app/state.h"
#include "selection/filter.h"

namespace Ui {
class ObservationRequestsWindow;
}
class MainWindow;

// What the dialog needs from the main window.
struct RequestHooks {
    std::function<taliven::FilterCriteria()> filterCriteria;  // the Filters sheet's criteria
    std::function<void()> listChanged;                        // redraw the GCVS list
};
// The hooks onto the main window (main_window_afoev_measures.cpp).
RequestHooks requestHooksOf(MainWindow& main);

class ObservationRequestsWindow : public QDialog {
    Q_OBJECT

  public:
    // Runs applyLanguage.
    explicit ObservationRequestsWindow(taliven::AppState& state, RequestHooks hooks = {},
                                       QWidget* parent = nullptr);
    ~ObservationRequestsWindow() override;
    Ui::ObservationRequestsWindow* ui() const { return ui_.get(); }

    void showCampaignBulletins();
    void campaignChanged();
    void pickRequestedStars();
    void clearChoices();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void applyLanguage();

    std::unique_ptr<Ui::ObservationRequestsWindow> ui_;
    taliven::AppState& state_;
    RequestHooks hooks_;
};
