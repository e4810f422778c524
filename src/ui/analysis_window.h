// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of a light curve: the period search (its periodogram and best peaks), the time of
// a maximum or minimum over a span picked on the light curve, the star's timings with their O-C
// diagram and fits, and the adoption of the fitted elements. Opened from the light-curve window;
// the long computations run on a thread of their own with a progress bar and Cancel.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "analysis/adopted.h"
#include "analysis/extremum.h"
#include "analysis/oc.h"
#include "analysis/periodogram.h"
#include "analysis/series.h"
#include "app/state.h"
#include "archives/measures.h"
#include "ui/prompts.h"

namespace Ui {
class AnalysisWindow;
}

class AnalysisWindow : public QDialog {
    Q_OBJECT

  public:
    AnalysisWindow(taliven::AppState& state, Prompts& prompts, QWidget* parent = nullptr);
    ~AnalysisWindow() override;
    Ui::AnalysisWindow* ui() const { return ui_.get(); }

    // Where adopted elements are kept, and what to call when they change (the main window
    // shows them again).
    void setAdoptedTable(taliven::analysis::AdoptedTable* table, std::function<void()> changed);
    // The star and the measures the light curve shows (discrepant ones only when it shows
    // them).
    void showStar(int star, std::shared_ptr<const taliven::MeasureSet> set);
    void setMeasures(std::shared_ptr<const taliven::MeasureSet> set);
    // The span picked on the light curve (geocentric Julian dates).
    void setSpan(double fromJd, double toJd);

    void searchPeriod();
    void cancelComputation();
    bool computing() const { return job_ != nullptr; }
    // Waits for the running computation, if any (tests; the window polls it).
    void waitForComputation();
    void usePeriod();
    void exportPeriodogram();
    void measureExtremum();
    void addTiming();
    void removeTiming();
    void showTimings();
    void adoptElements();
    void dropElements();
    void exportTimings();
    void exportOCDiagram();
    void closeWindow();

    const std::vector<taliven::analysis::Peak>& peaks() const { return peaks_; }
    const std::vector<taliven::analysis::TimingRecord>& timings() const { return timings_; }
    const taliven::analysis::Timing& lastTiming() const { return timing_; }

  signals:
    // "Utiliser cette période": period in days, epoch JD - 2400000.
    void periodChosen(double period, double epoch);
    // The fitted curve of the last timing, geocentric Julian dates and magnitudes.
    void fitDrawn(std::vector<double> jd, std::vector<double> mag);

  private:
    struct Job;
    bool english() const;
    void applyLanguage();
    void fillBands();
    taliven::analysis::SeriesRequest request(bool span) const;
    taliven::analysis::CycleElements elements() const;
    void pollComputation();
    void showPeriodogram();
    // What acts on the periodogram is offered only once there is one (and a peak chosen).
    void enablePeriodActions();
    void saveTimings();
    void informWriteFailure(const QString& file);

    std::unique_ptr<Ui::AnalysisWindow> ui_;
    taliven::AppState& state_;
    Prompts& prompts_;
    taliven::analysis::AdoptedTable* adopted_ = nullptr;
    std::function<void()> adoptedChanged_;
    int star_ = 0;
    std::shared_ptr<const taliven::MeasureSet> set_;
    double spanFrom_ = 0, spanTo_ = 0;

    std::unique_ptr<Job> job_;
    std::thread worker_;
    QTimer poll_;
    taliven::analysis::Periodogram periodogram_;
    taliven::analysis::Series searched_;  // the series of the last search
    std::vector<taliven::analysis::Peak> peaks_;
    taliven::analysis::Timing timing_;
    std::string timingBand_;
    taliven::analysis::TimeScale timingScale_ = taliven::analysis::TimeScale::HJD;
    std::vector<taliven::analysis::TimingRecord> timings_;
};
