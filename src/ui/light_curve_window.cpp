// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/light_curve_window.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QSignalBlocker>
#include <cmath>
#include <optional>

#include "app/language.h"
#include "catalogue/astro.h"
#include "catalogue/clock.h"
#include "catalogue/files.h"
#include "catalogue/textutil.h"
#include "sky/sky.h"
#include "ui/analysis_window.h"
#include "ui/disabled_while_running.h"
#include "ui/light_curve_plot.h"
#include "ui/qt_text.h"
#include "ui/site_time.h"
#include "ui/window_fit.h"
#include "ui_light_curve_window.h"

using namespace taliven;

namespace {

// The order is day, month, year, as JulianDay takes them. Each date handed on by this window goes
// through here, so the range requested and the range searched for predicted instants agree on
// where a day starts.
double julianDayOf(const QDate& d) {
    return JulianDay(d.day(), d.month(), d.year());
}

}  // namespace

// Each control leads into one of three depths of work. A load fetches, then calls showMeasures;
// showMeasures filters, then calls applyElements; applyElements only folds and predicts. So the
// discrepant box costs no transfer, and an edited period does not filter again. shown_ starts as
// an empty set rather than null because shown() dereferences it, even before the first load.
LightCurveWindow::LightCurveWindow(AppState& state, Prompts& prompts, Downloader& download,
                                   QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::LightCurveWindow>()),
      state_(state),
      prompts_(prompts),
      download_(download),
      shown_(std::make_shared<const MeasureSet>()) {
    // Must come first: the pointers in ui_ used below are set by setupUi.
    ui_->setupUi(this);
    fitOnFirstShow(this);
    ui_->LabelElementsRefuses->hide();
    // "Afficher" and "Actualiser": the range from the cache, or fetched again.
    connect(ui_->ButtonAfficher, &QPushButton::clicked, this, [this] { loadMeasures(false); });
    connect(ui_->ButtonActualiser, &QPushButton::clicked, this, [this] { loadMeasures(true); });
    connect(ui_->CheckPhase, &QCheckBox::toggled, this, [this] { applyElements(); });
    connect(ui_->CheckDiscordantes, &QCheckBox::toggled, this, [this] { showMeasures(); });
    // editingFinished is not emitted by setText, so code that fills these two fields has to see to
    // it that applyElements runs afterwards.
    connect(ui_->EditPeriode, &QLineEdit::editingFinished, this, [this] { applyElements(); });
    connect(ui_->EditEpoque, &QLineEdit::editingFinished, this, [this] { applyElements(); });
    connect(ui_->ButtonVueEntiere, &QPushButton::clicked, this, [this] { showWholeView(); });
    connect(ui_->ButtonExportPNG, &QPushButton::clicked, this, [this] { exportPicture(); });
    connect(ui_->ButtonExportCSV, &QPushButton::clicked, this, [this] { exportMeasures(); });
    connect(ui_->ButtonFermer, &QPushButton::clicked, this, [this] { closeWindow(); });
    // "Analyse...", and the span picked with Shift on the plot for a timing.
    connect(ui_->ButtonAnalyse, &QPushButton::clicked, this, [this] { openAnalysis(); });
    connect(ui_->Plot, &LightCurvePlot::spanPicked, this, [this](double from, double to) {
        openAnalysis();
        analysis_->setSpan(from, to);
    });
    applyLanguage();
    // This button's English text comes from the analysis captions; the other entries of that table
    // are passed over. The string_view makes the test compare characters, whatever string form
    // objectName has.
    if (english())
        for (const CaptionText& c : analysisEnglishCaptions())
            if (std::string_view(c.objectName) == "ButtonAnalyse")
                ui_->ButtonAnalyse->setText(QString::fromUtf8(c.text));
}

// Defined here because the header only forward-declares Ui::LightCurveWindow and AnalysisWindow,
// and unique_ptr needs the complete types to delete them.
LightCurveWindow::~LightCurveWindow() = default;

void LightCurveWindow::setAdoptedTable(analysis::AdoptedTable* table,
                                       std::function<void()> changed) {
    adopted_ = table;
    adoptedChanged_ = std::move(changed);
    if (analysis_) analysis_->setAdoptedTable(adopted_, adoptedChanged_);
}

// Does nothing until a star has been taken, since star_ starts at 0 and catalogue numbers start at
// 1. The window is built and connected on the first call only; later calls reuse it and hand it
// the current star and measures.
void LightCurveWindow::openAnalysis() {
    if (star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return;
    if (!analysis_) {
        // It has both a Qt parent and a unique_ptr. Members are destroyed before the QObject base
        // deletes its children, and a deleted child leaves its parent's list, so it is deleted
        // once.
        analysis_ = std::make_unique<AnalysisWindow>(state_, prompts_, this);
        // The fields and the drawing are brought up to date before the outside callback runs. The
        // test is needed because calling an empty std::function throws.
        analysis_->setAdoptedTable(adopted_, [this] {
            applyElementsFromCatalogue();
            if (adoptedChanged_) adoptedChanged_();
        });
        connect(analysis_.get(), &AnalysisWindow::periodChosen, this,
                [this](double period, double epoch) {
                    ui_->EditPeriode->setText(q(trim(fixed(period, 0, 7))));
                    ui_->EditEpoque->setText(q(trim(fixed(epoch, 0, 4))));
                    // Ticking the box runs applyElements only if it was clear; the explicit call
                    // after it covers a box already ticked, where no toggled signal comes.
                    ui_->CheckPhase->setChecked(true);
                    applyElements();
                });
        connect(analysis_.get(), &AnalysisWindow::fitDrawn, this,
                [this](std::vector<double> jd, std::vector<double> mag) {
                    ui_->Plot->setFitCurve(std::move(jd), std::move(mag));
                });
    }
    analysis_->showStar(star_, shown_);
}

void LightCurveWindow::applyElementsFromCatalogue() {
    if (star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return;
    const variable& v = state_.catalogue[star_];
    ui_->EditPeriode->setText(v.Period > 0 ? q(trim(fixed(v.Period, 0, 7))) : QString());
    ui_->EditEpoque->setText(v.Epoch > 0 ? q(trim(fixed(v.Epoch, 0, 4))) : QString());
    applyElements();
}

LightCurvePlot* LightCurveWindow::plot() const {
    return ui_->Plot;
}

bool LightCurveWindow::english() const {
    return !isFrench(state_.settings.Langage);
}

// French is the text already in the form, so only English replaces captions. The plot is told
// before the early return because it needs to know either way. An entry bearing the dialog's own
// name sets the title, a Hint sets a tooltip, and other kinds reach buttons and labels only.
void LightCurveWindow::applyLanguage() {
    ui_->Plot->setEnglish(english());
    if (!english()) return;
    for (const CaptionText& c : lightCurveEnglishCaptions()) {
        const QString name = QString::fromLatin1(c.objectName);
        const QString text = QString::fromUtf8(c.text);
        if (name == objectName()) {
            setWindowTitle(text);
            continue;
        }
        QWidget* w = findChild<QWidget*>(name);
        if (!w) continue;
        if (c.kind == CaptionKind::Hint)
            w->setToolTip(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
    }
}

// A number outside 1 to CatalogueCount leaves the window as it was. Otherwise the fields are
// filled before loadMeasures, which reads the dates, sources and elements back from the widgets.
void LightCurveWindow::showStar(int star) {
    const Catalogue& cat = state_.catalogue;
    if (star < 1 || star > cat.CatalogueCount()) return;
    star_ = star;
    const variable& v = cat[star];
    ui_->LabelEtoile->setText(q(cat.designation(star) + "   " + trim(state_.wholeType(star))));
    const CivilDateTime today = localNow(siteZone(state_.settings));
    const QDate end(today.year, today.month, today.day);
    ui_->DateFin->setDate(end);
    // addYears keeps the date valid: from 29 February 2024 it gives 28 February 2022.
    ui_->DateDebut->setDate(end.addYears(-2));
    // An element that is zero or negative is shown as an empty field, which readField turns back
    // into 0, meaning not given.
    ui_->EditPeriode->setText(v.Period > 0 ? q(trim(fixed(v.Period, 0, 7))) : QString());
    ui_->EditEpoque->setText(v.Epoch > 0 ? q(trim(fixed(v.Epoch, 0, 4))) : QString());
    // Comes after the two fields are filled: if the box was ticked, this runs applyElements at
    // once, and it must find the new star's elements there.
    ui_->CheckPhase->setChecked(false);
    if (analysis_ && analysis_->isVisible()) analysis_->showStar(star, shown_);
    show();
    raise();
    ui_->Plot->setFocus();  // the wheel zooms at once
    loadMeasures(false);
}

void LightCurveWindow::loadMeasures(bool refresh) {
    if (star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return;
    // Both guards last to the end of the call, so they cover the transfers as well as the redraw.
    DisabledWhileRunning busyShow(ui_->ButtonAfficher);
    DisabledWhileRunning busyRefresh(ui_->ButtonActualiser);
    const Catalogue& cat = state_.catalogue;
    const variable& v = cat[star_];
    const Settings& s = state_.settings;
    CurveRequest r;
    r.name = v.Name;
    r.abbrev = cat.abbrev(v);
    QDate from = ui_->DateDebut->date(), to = ui_->DateFin->date();
    // Dates entered the wrong way round are accepted and put in order; the fields themselves keep
    // what was typed.
    if (from > to) std::swap(from, to);
    r.fromJd = julianDayOf(from);
    r.toJd = julianDayOf(to) + 1;  // the whole last day
    r.refresh = refresh;
    // The AFOEV archive files its stars by constellation: a VSX survey name has none there.
    r.afoev = ui_->CheckAFOEV->isChecked() && !trimView(r.abbrev).empty();
    r.aavso = ui_->CheckAAVSO->isChecked();
    r.aidBase = s.URLAID;
    r.afoevServer = s.FTPCDS;
    // What became of each transfer, in the words of the other commands' messages.
    auto resultOf = [this](const TransferOutcome& o, const std::string& file) {
        FetchResult got;
        // The file name is recorded only when the outcome is NotStored; a reason in words is added
        // for whatever was not made.
        if (o.result == TransferOutcome::Result::NotStored) got.notStored = file;
        got.ok = o.made();
        got.cancelled = o.result == TransferOutcome::Result::Cancelled;
        got.endKnown = o.endKnown;
        if (!got.ok) got.why = outcomeReason(o, state_.messages);
        return got;
    };
    const CurveFetch ftp = [this, resultOf](const std::string& path, const std::string& file) {
        const Settings& st = state_.settings;
        return resultOf(download_.fetchFtp(st.FTPCDS, path, file, "anonymous", st.FTPEmail), file);
    };
    const CurveFetch http = [this, resultOf](const std::string& url, const std::string& file) {
        // The larger size limit is scoped to this one fetch, and the rest of the current limits
        // are carried over. The FTP fetch keeps the ordinary limits.
        const ScopedTransferLimits bigger(
            download_, withMaxBytes(download_.limits(), kDatabaseAnswerSizeLimit));
        return resultOf(download_.fetchHttp(url, file), file);
    };
    data_ = loadLightCurve(r, state_.observers, ftp, http);

    QStringList lines;
    for (const SourceReport& rep : data_.reports) lines << q(sourceReportText(rep, english()));
    if (data_.reports.empty())
        lines << (english() ? QStringLiteral("no source chosen")
                            : QStringLiteral("aucune source choisie"));
    ui_->LabelSources->setText(lines.join(QLatin1Char('\n')));

    // A fitted curve belongs to the measures it was computed from, so it goes when they are
    // replaced.
    ui_->Plot->setFitCurve({}, {});
    // Set before showMeasures, whose closing resetView falls back on this range when there is no
    // measure.
    ui_->Plot->setEmptyRange(r.fromJd, r.toJd);
    showMeasures();
}

// data_.set stays whole and only shown_ is filtered, so the discrepant measures can come back
// without a fetch. The order matters: the measures go to the plot, applyElements then settles the
// mode and folding, and resetView comes last to fit the result.
void LightCurveWindow::showMeasures() {
    // A new set is made instead of changing the old one, so whoever still holds the former pointer
    // keeps its measures intact.
    shown_ = std::make_shared<const MeasureSet>(
        ui_->CheckDiscordantes->isChecked() ? data_.set : withoutDiscrepant(data_.set));
    ui_->Plot->setMeasures(shown_);
    if (analysis_) analysis_->setMeasures(shown_);
    // Nothing to export without a measure.
    ui_->ButtonExportPNG->setEnabled(!shown_->measures.empty());
    ui_->ButtonExportCSV->setEnabled(!shown_->measures.empty());
    applyElements();
    ui_->Plot->resetView();
}

namespace {

// A field of the elements: empty (not given), a number, or a text that does not read.
struct FieldValue {
    bool readable = true;
    double value = 0;
};

// Three outcomes: an empty or blank field gives readable with 0, "0.5" gives readable with 0.5,
// and "abc" or a number that is not finite gives unreadable. The sign is left to the caller, which
// refuses a negative period but not a negative epoch.
FieldValue readField(const QString& text) {
    const std::string t = text.trimmed().toStdString();
    if (t.empty()) return {};
    const std::optional<double> v = tryReadNumber(t);
    if (!v || !std::isfinite(*v)) return {false, 0};
    return {true, *v};
}

}  // namespace

// Reads the fields, refuses or accepts them together, then passes the plot its folding and
// predicted instants. One bad field stops both from being applied. The epoch is reduced when it
// exceeds the Julian offset: 2451545.25 becomes 51545.25, while 51545.25 typed directly stays as
// it is.
void LightCurveWindow::applyElements() {
    if (star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return;
    const variable& v = state_.catalogue[star_];
    const FieldValue periodField = readField(ui_->EditPeriode->text());
    const FieldValue epochField = readField(ui_->EditEpoque->text());
    QStringList refused;
    // An empty field or 0 is not refused here: it means no period, and turns folding off further
    // down.
    if (!periodField.readable || periodField.value < 0)
        refused << (english() ? QStringLiteral("the period is not a number of days")
                              : QStringLiteral("la période n'est pas un nombre de jours"));
    if (!epochField.readable)
        refused << (english() ? QStringLiteral("the epoch is not a Julian date")
                              : QStringLiteral("l'époque n'est pas une date julienne"));
    ui_->LabelElementsRefuses->setText(
        refused.isEmpty()
            ? QString()
            : (english() ? QStringLiteral("Refused: ") : QStringLiteral("Refusé : ")) +
                  refused.join(QStringLiteral(", ")));
    // A line of its own under the fields, there only while something is refused.
    ui_->LabelElementsRefuses->setVisible(!refused.isEmpty());
    if (!refused.isEmpty()) return;  // the drawing keeps the last elements that read
    const double period = periodField.value;
    // A full Julian date as well as JD - 2400000.
    const double epoch = epochField.value > Ephemeris::kJulianOffset
                             ? epochField.value - Ephemeris::kJulianOffset
                             : epochField.value;
    // Without a period there is nothing to fold on.
    ui_->CheckPhase->setEnabled(period > 0);
    if (!(period > 0) && ui_->CheckPhase->isChecked()) {
        // Without the blocker, clearing the box would emit toggled and enter applyElements again
        // from within itself.
        const QSignalBlocker quiet(ui_->CheckPhase);
        ui_->CheckPhase->setChecked(false);
    }
    // The catalogue's quality and source while the fields hold its elements; typed ones are the
    // observer's own.
    const Ephemeris catalogue = Ephemeris::of(v);
    // Quality follows the period alone, while the source needs both values to match. With the
    // catalogue period kept and another epoch typed, the catalogue's quality stays but the source
    // becomes Adopted.
    const bool same = period == v.Period && epoch == v.Epoch;
    const Ephemeris e(epoch, period, catalogue.kind(),
                      period == v.Period ? catalogue.quality() : PeriodQuality::Exact,
                      same ? catalogue.source() : ElementsSource::Adopted,
                      catalogue.riseOrEclipse(), catalogue.wander());

    // Ordered like the range in loadMeasures, with the last day counted whole: the same date in
    // both fields gives a span of one day, not an empty one.
    const double from = julianDayOf(std::min(ui_->DateDebut->date(), ui_->DateFin->date()));
    const double to = julianDayOf(std::max(ui_->DateDebut->date(), ui_->DateFin->date())) + 1;
    const auto corrections = std::make_shared<const sky::HeliocentricCorrections>(
        v.RA, v.Dec, UtcJd(from - 1), UtcJd(to + 1));
    // The function shares ownership of the corrections, so they live as long as any copy of it,
    // past the end of this call. They are computed for one day more at each end than the range
    // searched for predicted instants.
    const CorrectionAt correction = [corrections](UtcJd t) { return corrections->at(t); };

    const bool phase = ui_->CheckPhase->isChecked() && period > 0;
    // Read before setPhase, which changes the mode. The view is reset only when the mode differs,
    // since a zoom in dates means nothing in phases; editing the period alone keeps the zoom.
    const bool wasPhase = ui_->Plot->phaseMode();
    ui_->Plot->setPhase(phase, e, correction);
    const PredictedMarks marks = predictedMarks(e, UtcJd(from), UtcJd(to), correction);
    ui_->Plot->setPredicted(marks.times, marks.minima);
    if (phase != wasPhase) ui_->Plot->resetView();
}

void LightCurveWindow::showWholeView() {
    ui_->Plot->resetView();
}

bool LightCurveWindow::haveMeasures() {
    if (shown_ && !shown_->measures.empty()) return true;
    prompts_.inform(english() ? QStringLiteral("There is no measure to export.")
                              : QStringLiteral("Il n'y a aucune mesure à exporter."));
    return false;
}

// Exports the plot at its present widget size.
void LightCurveWindow::exportPicture() {
    if (!haveMeasures()) return;
    const QString file = prompts_.saveFile(english() ? QStringLiteral("Export the picture (PNG)")
                                                     : QStringLiteral("Exporter l'image (PNG)"));
    if (file.isEmpty()) return;
    const QImage image = ui_->Plot->picture(ui_->Plot->size());
    // Encoded in memory, then saved as every other file: a full disk or a killed run leaves the
    // old picture whole.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const std::string path(QFile::encodeName(file).constData());
    // Starts as a failure, so a picture that cannot be encoded is reported by the same message as
    // a failed write, and no file is touched.
    WriteResult w{FileReplacement::Failure::WriteFailed, 0};
    if (image.save(&buffer, "PNG"))
        w = saveFile(path, std::string_view(png.constData(), png.size()));
    if (!w.ok()) prompts_.inform(QString::fromUtf8(writeFailureText(path, w, !english())));
}

void LightCurveWindow::exportMeasures() {
    if (!haveMeasures()) return;
    const QString file =
        prompts_.saveFile(english() ? QStringLiteral("Export the measures (CSV)")
                                    : QStringLiteral("Exporter les mesures (CSV)"));
    if (file.isEmpty()) return;
    const std::string path(QFile::encodeName(file).constData());
    // Writes shown_, not data_: discrepant measures are in the file only while their box is
    // ticked.
    const WriteResult w = saveFile(path, measuresCsv(*shown_));
    if (!w.ok()) prompts_.inform(QString::fromUtf8(writeFailureText(path, w, !english())));
}

// Only hides the window: the star, the measures and the analysis window are kept.
void LightCurveWindow::closeWindow() {
    hide();
}
