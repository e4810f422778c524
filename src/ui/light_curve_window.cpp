// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/light_curve_window.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QSignalBlocker>

#include "app/language.h"
#include "catalogue/astro.h"
#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "ui/analysis_window.h"
#include "ui/disabled_while_running.h"
#include "ui/light_curve_plot.h"
#include "ui_light_curve_window.h"

using namespace taliven;

namespace {

double julianDayOf(const QDate& d) {
    return JulianDay(d.day(), d.month(), d.year());
}

QString q(const std::string& s) {
    return QString::fromUtf8(s);
}

}  // namespace

LightCurveWindow::LightCurveWindow(AppState& state, Prompts& prompts, Downloader& download,
                                   QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::LightCurveWindow>()),
      state_(state),
      prompts_(prompts),
      download_(download) {
    ui_->setupUi(this);
    // "Afficher" and "Actualiser": the range from the cache, or fetched again.
    connect(ui_->ButtonAfficher, &QPushButton::clicked, this, [this] { loadMeasures(false); });
    connect(ui_->ButtonActualiser, &QPushButton::clicked, this, [this] { loadMeasures(true); });
    connect(ui_->CheckPhase, &QCheckBox::toggled, this, [this] { applyElements(); });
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
    if (english())
        for (const CaptionText& c : analysisEnglishCaptions())
            if (std::string_view(c.objectName) == "ButtonAnalyse")
                ui_->ButtonAnalyse->setText(QString::fromUtf8(c.text));
}

LightCurveWindow::~LightCurveWindow() = default;

void LightCurveWindow::setAdoptedTable(analysis::AdoptedTable* table,
                                       std::function<void()> changed) {
    adopted_ = table;
    adoptedChanged_ = std::move(changed);
    if (analysis_) analysis_->setAdoptedTable(adopted_, adoptedChanged_);
}

void LightCurveWindow::openAnalysis() {
    if (star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return;
    if (!analysis_) {
        analysis_ = std::make_unique<AnalysisWindow>(state_, prompts_, this);
        analysis_->setAdoptedTable(adopted_, [this] {
            applyElementsFromCatalogue();
            if (adoptedChanged_) adoptedChanged_();
        });
        connect(analysis_.get(), &AnalysisWindow::periodChosen, this,
                [this](double period, double epoch) {
                    ui_->EditPeriode->setText(q(trim(fixed(period, 0, 7))));
                    ui_->EditEpoque->setText(q(trim(fixed(epoch, 0, 4))));
                    ui_->CheckPhase->setChecked(true);
                    applyElements();
                });
        connect(analysis_.get(), &AnalysisWindow::fitDrawn, this,
                [this](std::vector<double> jd, std::vector<double> mag) {
                    ui_->Plot->setFitCurve(std::move(jd), std::move(mag));
                });
    }
    analysis_->showStar(star_, &data_.set);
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

void LightCurveWindow::showStar(int star) {
    const Catalogue& cat = state_.catalogue;
    if (star < 1 || star > cat.CatalogueCount()) return;
    star_ = star;
    const variable& v = cat[star];
    ui_->LabelEtoile->setText(q(v.Name + " " + cat.abbrev(v) + "   " + trim(v.VarType)));
    const LocalDateTime today = now();
    const QDate end(today.year, today.month, today.day);
    ui_->DateFin->setDate(end);
    ui_->DateDebut->setDate(end.addYears(-2));
    ui_->EditPeriode->setText(v.Period > 0 ? q(trim(fixed(v.Period, 0, 7))) : QString());
    ui_->EditEpoque->setText(v.Epoch > 0 ? q(trim(fixed(v.Epoch, 0, 4))) : QString());
    ui_->CheckPhase->setChecked(false);
    if (analysis_ && analysis_->isVisible()) analysis_->showStar(star, &data_.set);
    show();
    raise();
    ui_->Plot->setFocus();  // the wheel zooms at once
    loadMeasures(false);
}

void LightCurveWindow::loadMeasures(bool refresh) {
    if (star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return;
    DisabledWhileRunning busyShow(ui_->ButtonAfficher);
    DisabledWhileRunning busyRefresh(ui_->ButtonActualiser);
    const Catalogue& cat = state_.catalogue;
    const variable& v = cat[star_];
    const Settings& s = state_.settings;
    CurveRequest r;
    r.name = v.Name;
    r.abbrev = cat.abbrev(v);
    QDate from = ui_->DateDebut->date(), to = ui_->DateFin->date();
    if (from > to) std::swap(from, to);
    r.fromJd = julianDayOf(from);
    r.toJd = julianDayOf(to) + 1;  // the whole last day
    r.refresh = refresh;
    r.afoev = ui_->CheckAFOEV->isChecked();
    r.aavso = ui_->CheckAAVSO->isChecked();
    r.aidBase = s.URLAID;
    r.afoevServer = s.FTPCDS;
    // What became of each transfer, in the words of the other commands' messages.
    auto resultOf = [this](const TransferOutcome& o) {
        FetchResult got;
        got.ok = o.made();
        got.cancelled = o.result == TransferOutcome::Result::Cancelled;
        if (!got.ok) got.why = outcomeReason(o, state_.messages);
        return got;
    };
    const CurveFetch ftp = [this, resultOf](const std::string& path, const std::string& file) {
        const Settings& st = state_.settings;
        return resultOf(download_.fetchFtp(st.FTPCDS, path, file, "anonymous", st.FTPEmail));
    };
    const CurveFetch http = [this, resultOf](const std::string& url, const std::string& file) {
        return resultOf(download_.fetchHttp(url, file));
    };
    data_ = loadLightCurve(r, state_.observers, ftp, http);

    QStringList lines;
    for (const SourceReport& rep : data_.reports) lines << q(sourceReportText(rep, english()));
    if (data_.reports.empty())
        lines << (english() ? QStringLiteral("no source chosen")
                            : QStringLiteral("aucune source choisie"));
    ui_->LabelSources->setText(lines.join(QLatin1Char('\n')));

    ui_->Plot->setMeasures(&data_.set);
    ui_->Plot->setFitCurve({}, {});
    if (analysis_) analysis_->setMeasures(&data_.set);
    ui_->Plot->setEmptyRange(r.fromJd, r.toJd);
    applyElements();
    ui_->Plot->resetView();
}

void LightCurveWindow::applyElements() {
    if (star_ < 1 || star_ > state_.catalogue.CatalogueCount()) return;
    const variable& v = state_.catalogue[star_];
    const double period = readNumber(ui_->EditPeriode->text().trimmed().toStdString());
    const double epoch = readNumber(ui_->EditEpoque->text().trimmed().toStdString());
    // Without a period there is nothing to fold on.
    ui_->CheckPhase->setEnabled(period > 0);
    if (!(period > 0) && ui_->CheckPhase->isChecked()) {
        const QSignalBlocker quiet(ui_->CheckPhase);
        ui_->CheckPhase->setChecked(false);
    }
    const bool phase = ui_->CheckPhase->isChecked() && period > 0;
    const bool wasPhase = ui_->Plot->phaseMode();
    ui_->Plot->setPhase(phase, period, epoch + 2400000.0);
    const double from = julianDayOf(std::min(ui_->DateDebut->date(), ui_->DateFin->date()));
    const double to = julianDayOf(std::max(ui_->DateDebut->date(), ui_->DateFin->date())) + 1;
    PredictedMarks marks = predictedMarks(period, epoch, isEclipsingType(v.VarType), from, to);
    ui_->Plot->setPredicted(std::move(marks.times), marks.minima);
    if (phase != wasPhase) ui_->Plot->resetView();
}

void LightCurveWindow::showWholeView() {
    ui_->Plot->resetView();
}

void LightCurveWindow::exportPicture() {
    const QString file = prompts_.saveFile(english() ? QStringLiteral("Export the picture (PNG)")
                                                     : QStringLiteral("Exporter l'image (PNG)"));
    if (file.isEmpty()) return;
    const QImage image = ui_->Plot->picture(ui_->Plot->size());
    if (!image.save(file, "PNG"))
        prompts_.inform((english() ? QStringLiteral("Unable to write ")
                                   : QStringLiteral("Impossible d'écrire ")) +
                        file);
}

void LightCurveWindow::exportMeasures() {
    const QString file =
        prompts_.saveFile(english() ? QStringLiteral("Export the measures (CSV)")
                                    : QStringLiteral("Exporter les mesures (CSV)"));
    if (file.isEmpty()) return;
    if (!writeFileAtomic(file.toStdString(), measuresCsv(data_.set)))
        prompts_.inform((english() ? QStringLiteral("Unable to write ")
                                   : QStringLiteral("Impossible d'écrire ")) +
                        file);
}

void LightCurveWindow::closeWindow() {
    hide();
}
