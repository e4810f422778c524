// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis_window.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <atomic>
#include <cmath>

#include <fmt/format.h>

#include "analysis/texts.h"
#include "analysis/times.h"
#include "app/language.h"
#include "catalogue/clock.h"
#include "catalogue/ephemeris.h"
#include "catalogue/files.h"
#include "catalogue/textutil.h"
#include "ui/qt_text.h"
#include "ui/window_fit.h"
#include "ui_analysis_window.h"

using namespace taliven;
using namespace taliven::analysis;

namespace {

double numberOf(const QLineEdit* e) {
    return readNumber(e->text().trimmed().toStdString());
}

}  // namespace

// One period search on its thread: the series is a copy, so the window may change meanwhile.
struct AnalysisWindow::Job {
    // Filled before the thread starts, as are the grid and the method; the worker then reads them
    // without a lock.
    Series series;
    FrequencyGrid grid;
    PeriodMethod method = PeriodMethod::LombScargle;
    // Used from both sides during the search: the window reads done for the progress bar and sets
    // cancel to ask for a stop.
    Progress progress;
    // Set last by the worker. The window reads result and peaks only after seeing it true and
    // joining the thread.
    std::atomic<bool> finished{false};
    Periodogram result;
    std::vector<Peak> peaks;
};

// Connects the buttons to the methods, then sets the initial state. Data flows from showStar,
// which brings a star and its measures, to the period search on one side and to the extremum
// timings and their O-C fits on the other.
AnalysisWindow::AnalysisWindow(AppState& state, Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::AnalysisWindow>()),
      state_(state),
      prompts_(prompts) {
    ui_->setupUi(this);
    fitOnFirstShow(this);
    ui_->ProgressCalcul->setVisible(false);
    // "Chercher", "Annuler": the period search, off the window's thread.
    connect(ui_->ButtonChercher, &QPushButton::clicked, this, [this] { searchPeriod(); });
    connect(ui_->ButtonAnnuler, &QPushButton::clicked, this, [this] { cancelComputation(); });
    connect(ui_->ButtonUtiliserPeriode, &QPushButton::clicked, this, [this] { usePeriod(); });
    connect(ui_->ListePics, &QListWidget::itemDoubleClicked, this, [this] { usePeriod(); });
    connect(ui_->ButtonExportPeriodogramme, &QPushButton::clicked, this,
            [this] { exportPeriodogram(); });
    connect(ui_->ButtonMesurer, &QPushButton::clicked, this, [this] { measureExtremum(); });
    connect(ui_->ButtonAjouterInstant, &QPushButton::clicked, this, [this] { addTiming(); });
    connect(ui_->ButtonSupprimerInstant, &QPushButton::clicked, this, [this] { removeTiming(); });
    connect(ui_->CheckOCDates, &QCheckBox::toggled, this, [this] { showTimings(); });
    // Unticking a timing leaves it out of the fits.
    connect(ui_->ListeInstants, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // A row of the list is the index of the same timing in timings_; showTimings keeps the two
        // in step.
        const int row = ui_->ListeInstants->row(item);
        if (row < 0 || row >= static_cast<int>(timings_.size())) return;
        const bool excluded = item->checkState() != Qt::Checked;
        // The signal is sent for other changes to an item too; without a change of tick there is
        // nothing to save or fit again.
        if (timings_[row].excluded == excluded) return;
        timings_[row].excluded = excluded;
        saveTimings();
        showTimings();
    });
    connect(ui_->ButtonAdopter, &QPushButton::clicked, this, [this] { adoptElements(); });
    connect(ui_->ButtonAbandonner, &QPushButton::clicked, this, [this] { dropElements(); });
    connect(ui_->ButtonExportInstants, &QPushButton::clicked, this, [this] { exportTimings(); });
    connect(ui_->ButtonExportOC, &QPushButton::clicked, this, [this] { exportOCDiagram(); });
    connect(ui_->ButtonFermerAnalyse, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(ui_->PlotPeriodogramme, &AnalysisPlot::clicked, this, [this](double period) {
        // A click on the periodogram chooses the nearest listed peak.
        int best = -1;
        // Nearest in period, since showPeriodogram plots periods and not frequencies. On a tie the
        // earlier peak stays, and with no peaks best remains -1 and nothing is selected.
        for (int i = 0; i < static_cast<int>(peaks_.size()); ++i)
            if (best < 0 ||
                std::abs(peaks_[i].period - period) < std::abs(peaks_[best].period - period))
                best = i;
        if (best >= 0) ui_->ListePics->setCurrentRow(best);
    });
    // Clearing the list also changes the current row, which turns the "use" button off.
    connect(ui_->ListePics, &QListWidget::currentRowChanged, this,
            [this] { enablePeriodActions(); });
    enablePeriodActions();
    // The worker does not touch widgets. This timer, started with a search, looks at the job 20
    // times a second from the window's own thread.
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, [this] { pollComputation(); });
    applyLanguage();
}

// The order matters: ask for the stop, then wait. The worker holds a bare pointer into job_, and
// destroying a std::thread that is still joinable would end the program.
AnalysisWindow::~AnalysisWindow() {
    if (job_) job_->progress.cancel = true;
    if (worker_.joinable()) worker_.join();
}

bool AnalysisWindow::english() const {
    return !isFrench(state_.settings.Langage);
}

// The form carries the French texts, so French needs just the axis labels. For English, a table
// gives the texts by object name, and a name that matches no widget is passed over.
void AnalysisWindow::applyLanguage() {
    const bool en = english();
    ui_->PlotPeriodogramme->setLabels(
        en ? QStringLiteral("Period (d)") : QStringLiteral("Période (j)"),
        en ? QStringLiteral("Power") : QStringLiteral("Puissance"));
    if (!en) return;
    for (const CaptionText& c : analysisEnglishCaptions()) {
        const QString name = QString::fromLatin1(c.objectName);
        const QString text = QString::fromUtf8(c.text);
        // The window's own name stands for its title; findChild looks among the children and would
        // not find it.
        if (name == objectName()) {
            setWindowTitle(text);
            continue;
        }
        QWidget* w = findChild<QWidget*>(name);
        if (!w) continue;
        if (c.kind == CaptionKind::Hint)
            w->setToolTip(text);
        else if (c.kind == CaptionKind::Item) {
            if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setItemText(c.item, text);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
        else if (auto* page = qobject_cast<QWidget*>(w)) {
            // This branch must stay last: the cast to QWidget succeeds for whatever got this far.
            // A widget that is not a tab page has index -1 and is left unchanged.
            const int i = ui_->PagesAnalyse->indexOf(page);
            if (i >= 0) ui_->PagesAnalyse->setTabText(i, text);
        }
    }
}

// The table is not owned and has to outlive its use here. With a null table, adopting and dropping
// do nothing. The callback runs after elements are adopted or dropped, and may be empty.
void AnalysisWindow::setAdoptedTable(AdoptedTable* table, std::function<void()> changed) {
    adopted_ = table;
    adoptedChanged_ = std::move(changed);
}

// Stars are numbered from 1; a number outside the catalogue leaves the window as it was.
void AnalysisWindow::showStar(int star, std::shared_ptr<const MeasureSet> set) {
    const Catalogue& cat = state_.catalogue;
    if (star < 1 || star > cat.CatalogueCount()) return;
    // Showing the same star again keeps its period range, peaks and timings, and refreshes the
    // measures and the O-C page.
    const bool newStar = star != star_;
    star_ = star;
    const variable& v = cat[star];
    const std::string name = v.Constel == 0 ? v.Name.str() : v.Name + " " + cat.abbrev(v);
    ui_->LabelEtoileAnalyse->setText(q(name + "   " + trim(state_.wholeType(star))));
    if (newStar) {
        // A period range about the catalogue's, or the usual range of short-period stars.
        if (v.Period > 0) {
            // From half to twice the known period: 3.2 days gives 1.6 to 6.4, which takes in the
            // usual confusion with half or double the period.
            ui_->EditPeriodeMin->setText(QString::number(v.Period * 0.5, 'g', 6));
            ui_->EditPeriodeMax->setText(QString::number(v.Period * 2, 'g', 6));
        } else {
            ui_->EditPeriodeMin->setText(QStringLiteral("0.2"));
            ui_->EditPeriodeMax->setText(QStringLiteral("10"));
        }
        // Stars whose epochs are minima start with the minimum and method 1, which measureExtremum
        // takes as Kwee-van Woerden; the others start with the maximum and the polynomial.
        const bool minima = epochKindOf(v.VarType) == EpochKind::Minimum;
        ui_->RadioMinimum->setChecked(minima);
        ui_->RadioMaximum->setChecked(!minima);
        ui_->ComboMethodeInstant->setCurrentIndex(minima ? 1 : 0);
        // Peaks and periodogram belong to the previous star, and a period chosen from them would
        // be sent for the wrong one.
        peaks_.clear();
        periodogram_ = {};
        ui_->ListePics->clear();
        ui_->PlotPeriodogramme->setCurves({});
        ui_->LabelGrille->clear();
        ui_->LabelResultat->clear();
        // Stays off until an extremum is measured again, so the last star's result cannot be added
        // to this one's list.
        ui_->ButtonAjouterInstant->setEnabled(false);
        enablePeriodActions();
        // The list in memory can be replaced without asking, because adding, removing and ticking
        // save it at once.
        timings_ = loadTimings(v.Name, cat.abbrev(v));
    }
    setMeasures(std::move(set));
    showTimings();
    show();
    raise();
}

void AnalysisWindow::setMeasures(std::shared_ptr<const MeasureSet> set) {
    set_ = std::move(set);
    fillBands();
}

void AnalysisWindow::fillBands() {
    // Bands are remembered by name because their index can differ from one set to the next. A band
    // unticked before stays unticked if it is still listed; a new one starts ticked.
    std::vector<std::string> wasOff;
    for (int i = 0; i < ui_->ListeBandes->count(); ++i)
        if (ui_->ListeBandes->item(i)->checkState() != Qt::Checked)
            wasOff.push_back(ui_->ListeBandes->item(i)->text().toStdString());
    ui_->ListeBandes->clear();
    if (!set_) return;
    std::vector<int> count(set_->bands.size(), 0);
    // "Fainter than" limits are not counted, so a band that has nothing else is not offered. The
    // index test guards against a measure whose band is not in the set.
    for (const Measure& m : set_->measures)
        if (!m.fainterThan && m.band < count.size()) ++count[m.band];
    for (std::size_t b = 0; b < set_->bands.size(); ++b) {
        if (count[b] == 0) continue;
        auto* item = new QListWidgetItem(q(set_->bands[b]), ui_->ListeBandes);
        const bool off = std::find(wasOff.begin(), wasOff.end(), set_->bands[b]) != wasOff.end();
        item->setCheckState(off ? Qt::Unchecked : Qt::Checked);
        item->setToolTip(QString::number(count[b]));
    }
}

// Takes the two dates in either order and opens the timings page. Five decimals of a day are about
// 0.9 s; request() later reads the dates back from these fields, so a correction typed by hand
// counts.
void AnalysisWindow::setSpan(double fromJd, double toJd) {
    if (fromJd > toJd) std::swap(fromJd, toJd);
    spanFrom_ = fromJd;
    spanTo_ = toJd;
    ui_->EditDebutIntervalle->setText(q(fmt::format("{:.5f}", fromJd)));
    ui_->EditFinIntervalle->setText(q(fmt::format("{:.5f}", toJd)));
    ui_->PagesAnalyse->setCurrentWidget(ui_->PageInstants);
}

// Gathers the choices on the window into a request for selectSeries. Without span, the date limits
// keep their defaults and the fields are not read.
SeriesRequest AnalysisWindow::request(bool span) const {
    SeriesRequest r;
    for (int i = 0; i < ui_->ListeBandes->count(); ++i)
        if (ui_->ListeBandes->item(i)->checkState() == Qt::Checked)
            r.bands.push_back(ui_->ListeBandes->item(i)->text().toStdString());
    if (r.bands.empty()) r.bands.push_back(std::string());  // nothing ticked keeps nothing
    if (span) {
        r.fromJd = numberOf(ui_->EditDebutIntervalle);
        r.toJd = numberOf(ui_->EditFinIntervalle);
        // The fields can be edited by hand, so the order is checked again here.
        if (r.fromJd > r.toJd) std::swap(r.fromJd, r.toJd);
    }
    r.scale = ui_->CheckBJD->isChecked() ? TimeScale::BJD_TDB : TimeScale::HJD;
    // The measures given are those the light curve shows: discrepant ones only when asked for.
    r.includeDiscrepant = true;
    // Heliocentric and barycentric dates depend on the star's direction. With no valid star, the
    // position keeps the request's defaults.
    if (star_ >= 1 && star_ <= state_.catalogue.CatalogueCount()) {
        r.raHours = state_.catalogue[star_].RA;
        r.decDegrees = state_.catalogue[star_].Dec;
    }
    return r;
}

// The catalogue's elements with the epoch as a full Julian day: 51544.5 becomes 2451544.5. Without
// a star, a period or an epoch the result is empty, and showTimings then plots no points.
CycleElements AnalysisWindow::elements() const {
    if (star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return {};
    const variable& v = state_.catalogue[star_];
    // The negated tests turn away NaN as well as zero and negative values.
    if (!(v.Period > 0) || !(v.Epoch > 0)) return {};
    return {v.Epoch + 2400000.0, v.Period,
            epochKindOf(v.VarType) == EpochKind::Minimum ? ExtremumKind::Minimum
                                                         : ExtremumKind::Maximum,
            v.RA, v.Dec};
}

// Checks the input, hands a copy of the series to a thread and returns at once; pollComputation
// collects the result.
void AnalysisWindow::searchPeriod() {
    // One search at a time: job_ is set from here until pollComputation takes it back.
    if (job_ || !set_) return;
    SeriesRequest r = request(false);
    // The search uses HJD even when the BJD box is ticked; that choice concerns the timings.
    r.scale = TimeScale::HJD;
    Series s = selectSeries(*set_, r);
    const GridResult g =
        frequencyGrid(s.span(), numberOf(ui_->EditPeriodeMin), numberOf(ui_->EditPeriodeMax),
                      ui_->SpinSurechantillonnage->value());
    // Covers a series that is too short and a period range for which no grid could be made.
    if (s.size() < 3 || !g.ok) {
        prompts_.inform(english() ? QStringLiteral("Give a period range above 0 and measures "
                                                   "of at least three dates.")
                                  : QStringLiteral("Il faut une plage de périodes au-dessus de 0 "
                                                   "et des mesures d'au moins trois dates."));
        return;
    }
    job_ = std::make_unique<Job>();
    job_->series = std::move(s);
    job_->grid = g.grid;
    job_->method = ui_->ComboMethode->currentIndex() == 1 ? PeriodMethod::PhaseDispersion
                                                          : PeriodMethod::LombScargle;
    // The thread gets the bare pointer, not job_ itself. It stays valid because the job is
    // released only after the thread is joined.
    Job* job = job_.get();
    worker_ = std::thread([job] {
        const PeriodogramInput in{job->series.t, job->series.mag, job->series.err};
        job->result = job->method == PeriodMethod::LombScargle
                          ? lombScargle(in, job->grid, &job->progress)
                          : phaseDispersion(in, job->grid, &job->progress);
        // A cancelled search has an incomplete periodogram, so no peaks are looked for in it.
        if (!job->result.cancelled) job->peaks = bestPeaks(in, job->result, 10);
        // Must remain the last statement: from here on the window may collect the results.
        job->finished = true;
    });
    ui_->ProgressCalcul->setRange(0, 1000);
    ui_->ProgressCalcul->setValue(0);
    ui_->ProgressCalcul->setVisible(true);
    ui_->ButtonAnnuler->setEnabled(true);
    ui_->ButtonChercher->setEnabled(false);
    poll_.start();
}

// Only raises the flag. The job stays in place until the worker notices it and pollComputation
// clears up, so a new search cannot start before then.
void AnalysisWindow::cancelComputation() {
    if (job_) job_->progress.cancel = true;
}

// Blocks the caller until the search is over. After the join, finished is true, so pollComputation
// empties job_ and the loop ends. It also processes the result, without waiting for the timer.
void AnalysisWindow::waitForComputation() {
    while (job_) {
        if (worker_.joinable()) worker_.join();
        pollComputation();
    }
}

void AnalysisWindow::pollComputation() {
    if (!job_) return;
    // At least 1, so an empty grid does not divide by zero. With 12,500 of 50,000 frequencies
    // done, the bar stands at 250 of 1000.
    const double total = static_cast<double>(std::max<std::size_t>(job_->grid.count, 1));
    ui_->ProgressCalcul->setValue(static_cast<int>(1000 * job_->progress.done.load() / total));
    if (!job_->finished) return;
    poll_.stop();
    if (worker_.joinable()) worker_.join();
    // Taking the job out of job_ allows the next search; the local pointer frees it on return.
    std::unique_ptr<Job> job = std::move(job_);
    ui_->ProgressCalcul->setVisible(false);
    ui_->ButtonAnnuler->setEnabled(false);
    ui_->ButtonChercher->setEnabled(true);
    // After a cancelled search the previous periodogram and its peaks stay on view.
    if (job->result.cancelled) return;
    periodogram_ = std::move(job->result);
    peaks_ = std::move(job->peaks);
    // Kept for usePeriod, which must fold the measures that were searched, even if the ticked
    // bands have changed since.
    searched_ = std::move(job->series);
    showPeriodogram();
}

void AnalysisWindow::showPeriodogram() {
    const bool en = english();
    const bool pdm = periodogram_.method == PeriodMethod::PhaseDispersion;
    AnalysisPlot::Curve c;
    c.colour = QColor(20, 60, 160);
    c.x.reserve(periodogram_.power.size());
    for (std::size_t k = 0; k < periodogram_.power.size(); ++k) {
        // The grid is in frequency and the plot in period: 0.25 per day is drawn at 4 days.
        c.x.push_back(1 / periodogram_.grid.frequency(k));
        c.y.push_back(periodogram_.power[k]);
    }
    // The two methods read in opposite directions: a good period is a high power but a low theta.
    // The axis therefore names the method.
    ui_->PlotPeriodogramme->setLabels(
        en ? QStringLiteral("Period (d)") : QStringLiteral("Période (j)"),
        pdm ? (en ? QStringLiteral("Theta (PDM)") : QStringLiteral("Thêta (PDM)"))
            : (en ? QStringLiteral("Power (GLS)") : QStringLiteral("Puissance (GLS)")));
    ui_->PlotPeriodogramme->setCurves({std::move(c)});
    std::vector<double> marks;
    ui_->ListePics->clear();
    for (std::size_t i = 0; i < peaks_.size(); ++i) {
        ui_->ListePics->addItem(
            q(peakText(peaks_[i], static_cast<int>(i), periodogram_.method, en)));
        marks.push_back(peaks_[i].period);
    }
    // The list shows the peaks found, but just the first is marked on the plot.
    if (!marks.empty()) marks.resize(1);
    ui_->PlotPeriodogramme->setMarkers(marks);
    // Selecting the first peak makes it ready to use without a click.
    if (!peaks_.empty()) ui_->ListePics->setCurrentRow(0);
    const FrequencyGrid& g = periodogram_.grid;
    ui_->LabelGrille->setText(q(gridText(searched_.size(), searched_.span(), g, en)));
    enablePeriodActions();
}

// Using a period needs a selected row that exists in peaks_; the row is -1 when nothing is
// selected. Exporting needs a computed periodogram.
void AnalysisWindow::enablePeriodActions() {
    const int row = ui_->ListePics->currentRow();
    ui_->ButtonUtiliserPeriode->setEnabled(row >= 0 && row < static_cast<int>(peaks_.size()));
    ui_->ButtonExportPeriodogramme->setEnabled(!periodogram_.power.empty());
}

void AnalysisWindow::usePeriod() {
    const int row = ui_->ListePics->currentRow();
    // A double click on the list arrives here without passing through the button, so the row is
    // checked again.
    if (row < 0 || row >= static_cast<int>(peaks_.size())) return;
    const Peak& p = peaks_[row];
    // The epoch: the brightest phase of the folded measures (the faintest for eclipsing
    // binaries, whose epochs are minima).
    const bool minima = star_ >= 1 && star_ <= state_.catalogue.CatalogueCount() &&
                        epochKindOf(state_.catalogue[star_].VarType) == EpochKind::Minimum;
    const PeriodogramInput in{searched_.t, searched_.mag, searched_.err};
    const double epoch = foldedExtremumTime(in, p.period, !minima);
    // The epoch goes out less 2400000, the form the catalogue uses and elements() converts back.
    emit periodChosen(p.period, epoch - 2400000.0);
}

void AnalysisWindow::informWriteFailure(const QString& file) {
    prompts_.inform(
        (english() ? QStringLiteral("Unable to write ") : QStringLiteral("Impossible d'écrire ")) +
        file);
}

void AnalysisWindow::exportPeriodogram() {
    const QString file =
        prompts_.saveFile(english() ? QStringLiteral("Export the periodogram (PNG)")
                                    : QStringLiteral("Exporter le périodogramme (PNG)"));
    // An empty name means that no file was chosen.
    if (file.isEmpty()) return;
    const QImage image = ui_->PlotPeriodogramme->picture(ui_->PlotPeriodogramme->size());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is made in memory first, so if encoding fails the file is not touched. Either
    // failure gives the same message.
    if (!image.save(&buffer, "PNG") ||
        !writeFileAtomic(file.toStdString(), std::string_view(bytes.constData(), bytes.size())))
        informWriteFailure(file);
}

// Fits the extremum in the chosen span, shows the result and sends the fitted curve to be drawn.
// The timing is held in timing_ until addTiming puts it in the list.
void AnalysisWindow::measureExtremum() {
    if (!set_) return;
    const SeriesRequest r = request(true);
    const Series s = selectSeries(*set_, r);
    TimingRequest t;
    t.kind = ui_->RadioMinimum->isChecked() ? ExtremumKind::Minimum : ExtremumKind::Maximum;
    t.method = ui_->ComboMethodeInstant->currentIndex() == 1 ? TimingMethod::KweeVanWoerden
                                                             : TimingMethod::Polynomial;
    t.degree = ui_->SpinDegre->value();
    timing_ = timeExtremum(s.t, s.mag, s.err, t);
    // Scale and band are kept beside the timing, because the boxes may have changed by the time it
    // is added.
    timingScale_ = r.scale;
    timingBand_ = bandText(s, *set_);
    ui_->LabelResultat->setText(q(timingText(timing_, timingScale_, timingBand_, english())));
    ui_->ButtonAjouterInstant->setEnabled(timing_.ok());
    // The fit drawn on the light curve, whose dates are geocentric: the correction at the
    // middle of the span (it changes by under a second over a night).
    std::vector<double> jd, mag;
    if (timing_.ok() && !s.empty()) {
        const std::size_t mid = s.size() / 2;
        // The series point's corrected date less the date of the measure it came from. If these
        // are 2460000.5031 and 2460000.5000, the curve is moved back by 0.0031 day to fit the
        // light curve.
        const double shift = s.t[mid] - set_->measures[s.measure[mid]].jd.jd();
        for (std::size_t i = 0; i < timing_.curveT.size(); ++i) {
            jd.push_back(timing_.curveT[i] - shift);
            mag.push_back(timing_.curveMag[i]);
        }
    }
    // Sent after a failed fit too, with empty vectors.
    emit fitDrawn(std::move(jd), std::move(mag));
}

// Copies the last measurement into the star's list, saves it and turns to the O-C page. A new
// record is not excluded here, so showTimings ticks it according to the record's default.
void AnalysisWindow::addTiming() {
    if (!timing_.ok() || star_ < 1) return;
    TimingRecord r;
    r.time = timing_.time;
    r.error = timing_.error;
    r.method = timing_.method;
    r.kind = timing_.kind;
    r.scale = timingScale_;
    r.band = timingBand_;
    r.points = timing_.points;
    timings_.push_back(r);
    // In order of time; the sort is stable, so equal times keep the order in which they were
    // added. The list is rebuilt afterwards, so its rows match the new indices.
    std::stable_sort(timings_.begin(), timings_.end(),
                     [](const TimingRecord& a, const TimingRecord& b) { return a.time < b.time; });
    // Prevents a second click from adding the same timing twice.
    ui_->ButtonAjouterInstant->setEnabled(false);
    saveTimings();
    showTimings();
    ui_->PagesAnalyse->setCurrentWidget(ui_->PageOC);
}

void AnalysisWindow::removeTiming() {
    const int row = ui_->ListeInstants->currentRow();
    if (row < 0 || row >= static_cast<int>(timings_.size())) return;
    timings_.erase(timings_.begin() + row);
    saveTimings();
    showTimings();
}

// Writes the whole list under the star's name and constellation. If that fails the user is told,
// and the list in memory keeps the change.
void AnalysisWindow::saveTimings() {
    if (star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return;
    const variable& v = state_.catalogue[star_];
    // The namespace is required: inside the class, the plain name would find this method.
    if (!analysis::saveTimings(v.Name, state_.catalogue.abbrev(v), timings_))
        informWriteFailure(q(timingsFile(v.Name, state_.catalogue.abbrev(v))));
}

// Rebuilds the O-C page from timings_ and the current elements: list, fits, texts, buttons and
// diagram. Called after each change to the timings, so nothing on the page is updated piecemeal.
void AnalysisWindow::showTimings() {
    const bool en = english();
    const CycleElements e = elements();
    {
        // Setting a tick emits itemChanged, whose handler can save and call this method again. The
        // block ends with the braces, before the rest of the page is filled.
        const QSignalBlocker quiet(ui_->ListeInstants);
        const int row = ui_->ListeInstants->currentRow();
        ui_->ListeInstants->clear();
        for (const TimingRecord& r : timings_) {
            auto* item = new QListWidgetItem(q(timingRowText(r, e, en)), ui_->ListeInstants);
            item->setCheckState(r.excluded ? Qt::Unchecked : Qt::Checked);
        }
        // The selection returns to the same row, unless the list has become too short for it.
        if (row >= 0 && row < ui_->ListeInstants->count()) ui_->ListeInstants->setCurrentRow(row);
    }
    const LinearFit lin = fitLinear(timings_, e);
    const QuadraticFit quad = fitQuadratic(timings_, e);
    ui_->LabelAjustementLineaire->setText(q(linearFitText(lin, en)));
    ui_->LabelAjustementQuadratique->setText(q(quadraticFitText(quad, en)));
    const AdoptedElements* adopted = adopted_ ? adopted_->inUse(state_.catalogue, star_) : nullptr;
    ui_->LabelElementsActuels->setText(q(elementsText(e, adopted != nullptr, en)));
    // Adopting needs both a successful linear fit and a table to put it in.
    ui_->ButtonAdopter->setEnabled(lin.ok && adopted_);
    ui_->ButtonAbandonner->setEnabled(adopted != nullptr);

    // The diagram: O-C against E (or the date), the fits drawn over the range.
    const bool byDate = ui_->CheckOCDates->isChecked();
    AnalysisPlot::Curve kept, out;
    kept.points = out.points = true;
    kept.colour = QColor(20, 60, 160);
    out.colour = QColor(150, 150, 150);
    std::vector<AnalysisPlot::Curve> curves;
    // Starts reversed, so the first timing sets both ends. With no timing or a single cycle, e1 >
    // e0 is false below and no fit is drawn.
    double e0 = HUGE_VAL, e1 = -HUGE_VAL;
    if (e.valid()) {
        for (const TimingRecord& r : timings_) {
            // A timing that the elements do not count is left off the diagram but stays in the
            // list.
            if (!e.counts(r)) continue;
            AnalysisPlot::Curve& c = r.excluded ? out : kept;
            // Cycle, date and O-C are derived from this time, not from r.time, so that they agree
            // with one another.
            const double t = elementsTime(r, e);
            const double E = cycleOf(t, e);
            c.x.push_back(byDate ? t - 2400000.0 : E);
            c.y.push_back(ocOf(t, e));
            c.err.push_back(r.error);
            c.hollow.push_back(r.excluded);
            // Excluded timings widen the range too, so the fitted curves reach as far as the
            // hollow marks.
            e0 = std::min(e0, E), e1 = std::max(e1, E);
        }
    }
    // Exports only of what there is: timings, and a diagram with points.
    ui_->ButtonExportInstants->setEnabled(!timings_.empty());
    ui_->ButtonExportOC->setEnabled(!kept.x.empty() || !out.x.empty());
    curves.push_back(std::move(kept));
    curves.push_back(std::move(out));
    // Draws a fit as 101 points over the cycles shown; from 0 to 200, step 50 is cycle 100. On the
    // date axis a cycle is placed by the current elements.
    auto fitCurve = [&](auto&& oc, QColor colour) {
        AnalysisPlot::Curve c;
        c.colour = colour;
        for (int i = 0; i <= 100; ++i) {
            const double E = e0 + (e1 - e0) * i / 100.0;
            const double t = e.epoch + E * e.period;
            c.x.push_back(byDate ? t - 2400000.0 : E);
            c.y.push_back(oc(E));
        }
        curves.push_back(std::move(c));
    };
    // The fit's time for cycle E less the elements' time. If the epoch differs by 0.002 day and
    // the period by 0.00001, the line is at 0.003 day for E = 100.
    if (lin.ok && e1 > e0)
        fitCurve([&](double E) { return lin.epoch + lin.period * E - (e.epoch + e.period * E); },
                 QColor(200, 40, 40));
    if (quad.ok && e1 > e0)
        fitCurve(
            [&](double E) {
                // The same difference with the term in E squared, which bends the line into a
                // parabola when the period changes steadily.
                return quad.epoch + quad.period * E + quad.q * E * E - (e.epoch + e.period * E);
            },
            QColor(40, 150, 40));
    ui_->PlotOC->setCurves(std::move(curves));
    ui_->PlotOC->setLabels(byDate ? (en ? QStringLiteral("Date (JD - 2400000)")
                                        : QStringLiteral("Date (JD - 2400000)"))
                                  : (en ? QStringLiteral("Cycle E") : QStringLiteral("Cycle E")),
                           en ? QStringLiteral("O-C (d)") : QStringLiteral("O-C (j)"));
    ui_->PlotOC->setEmptyText(en ? QStringLiteral("No timing yet")
                                 : QStringLiteral("Pas encore d'instant"));
}

// Makes the linear fit the star's elements, saves the table and refreshes the page before telling
// the owner.
void AnalysisWindow::adoptElements() {
    if (!adopted_ || star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return;
    const CycleElements e = elements();
    // Fitted again from the current timings, so the result does not depend on what the page last
    // showed.
    const LinearFit lin = fitLinear(timings_, e);
    if (!lin.ok) return;
    AdoptedElements a;
    // Stores the central epoch with its own error, not the lin.epoch used to draw the line, and
    // takes off 2400000 as the catalogue does.
    a.epoch = lin.centralEpoch - 2400000.0;
    a.period = lin.period;
    a.timings = lin.used;
    a.spanDays = lin.span;
    a.epochError = lin.centralEpochError;
    a.periodError = lin.periodError;
    const CivilDateTime today = utcNowCivil();
    // The date is in UTC, padded with zeros as in 2024-03-07.
    a.date = fmt::format("{:04d}-{:02d}-{:02d}", today.year, today.month, today.day);
    adopted_->adopt(state_.catalogue, star_, a);
    // If the file cannot be written the user is told, but the adopted elements remain in use in
    // memory.
    if (!saveAdopted(*adopted_)) informWriteFailure(QString::fromLatin1(kAdoptedElementsFile));
    showTimings();
    if (adoptedChanged_) adoptedChanged_();
}

void AnalysisWindow::dropElements() {
    // When drop reports that nothing was removed, there is no file to write and no one to tell.
    if (!adopted_ || !adopted_->drop(state_.catalogue, star_)) return;
    if (!saveAdopted(*adopted_)) informWriteFailure(QString::fromLatin1(kAdoptedElementsFile));
    showTimings();
    if (adoptedChanged_) adoptedChanged_();
}

void AnalysisWindow::exportTimings() {
    const QString file =
        prompts_.saveFile(english() ? QStringLiteral("Export the timings (CSV)")
                                    : QStringLiteral("Exporter les instants (CSV)"));
    if (file.isEmpty()) return;
    // The whole list is exported, with the timings left out of the fits among them, along with the
    // current elements.
    if (!writeFileAtomic(file.toStdString(), timingsCsv(timings_, elements())))
        informWriteFailure(file);
}

void AnalysisWindow::exportOCDiagram() {
    const QString file =
        prompts_.saveFile(english() ? QStringLiteral("Export the O-C diagram (PNG)")
                                    : QStringLiteral("Exporter le diagramme O-C (PNG)"));
    if (file.isEmpty()) return;
    // Drawn afresh at the plot's size on the window, one pixel per point, as for the periodogram.
    const QImage image = ui_->PlotOC->picture(ui_->PlotOC->size());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") ||
        !writeFileAtomic(file.toStdString(), std::string_view(bytes.constData(), bytes.size())))
        informWriteFailure(file);
}

// The window is hidden, not destroyed, so its results are there when it is shown again. The timer
// goes on running and collects the cancelled search.
void AnalysisWindow::closeWindow() {
    cancelComputation();
    hide();
}
