// SPDX-License-Identifier: GPL-3.0-or-later
// The light-curve window: a star's past measures from the AFOEV archive and the AAVSO
// International Database over a chosen date range, drawn against the date with the maxima (or
// minima) its elements predict, or folded on the period and epoch (both editable) as a phase
// diagram; the picture and the measures can be exported. Shown without being modal.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "app/download.h"
#include "app/state.h"
#include "archives/measures.h"
#include "ui/prompts.h"

namespace Ui {
class LightCurveWindow;
}
class LightCurvePlot;
class AnalysisWindow;
namespace taliven::analysis {
class AdoptedTable;
}

class LightCurveWindow : public QDialog {
    Q_OBJECT

  public:
    LightCurveWindow(taliven::AppState& state, Prompts& prompts, taliven::Downloader& download,
                     QWidget* parent = nullptr);
    ~LightCurveWindow() override;
    Ui::LightCurveWindow* ui() const { return ui_.get(); }
    LightCurvePlot* plot() const;
    const taliven::LightCurveData& data() const { return data_; }
    const taliven::MeasureSet& shown() const { return *shown_; }

    // Takes the catalogue star (its elements, the last two years), shows the window and its
    // measures (from the cache when it holds them).
    void showStar(int star);
    // Reads the measures of the date range and sources chosen; `refresh` fetches them again.
    void loadMeasures(bool refresh);
    // Redraws after a change of the phase box or of the elements; a field that does not read
    // as a number is refused with a message beside the fields.
    void applyElements();
    void showWholeView();
    void exportPicture();
    void exportMeasures();
    void closeWindow();
    // "Analyse...": the analysis window of the star and its measures, made when first asked.
    void openAnalysis();
    AnalysisWindow* analysisWindow() const { return analysis_.get(); }
    // The adopted elements, passed on to the analysis window.
    void setAdoptedTable(taliven::analysis::AdoptedTable* table, std::function<void()> changed);

  private:
    void applyLanguage();
    // The star's elements (adopted ones included) back in the phase fields.
    void applyElementsFromCatalogue();
    bool english() const;
    // True when there are measures; otherwise says there is nothing to export.
    bool haveMeasures();

    std::unique_ptr<Ui::LightCurveWindow> ui_;
    taliven::AppState& state_;
    Prompts& prompts_;
    taliven::Downloader& download_;
    // The measures drawn and exported: those of data_, the discrepant ones only when asked for.
    void showMeasures();

    int star_ = 0;
    taliven::LightCurveData data_;
    // Shared with the plot, which draws them.
    std::shared_ptr<const taliven::MeasureSet> shown_;
    std::unique_ptr<AnalysisWindow> analysis_;
    taliven::analysis::AdoptedTable* adopted_ = nullptr;
    std::function<void()> adoptedChanged_;
};
