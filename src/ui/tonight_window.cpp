// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tonight_window.h"

#include <QFile>

#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <stdexcept>
#include <tuple>

#include "app/language.h"
#include "app/site.h"
#include "catalogue/clock.h"
#include "catalogue/files.h"
#include "catalogue/textutil.h"
#include "selection/vsx_list.h"
#include "ui/altitude_curve_view.h"
#include "ui/qt_text.h"
#include "ui/row_list_model.h"
#include "ui/site_time.h"
#include "ui/window_fit.h"
#include "ui_tonight_window.h"

using namespace taliven;

namespace {

// Up to four decimals, without trailing zeros.
QString degrees(double v) {
    // The loop ends once the point is gone, so zeros before it stay: 48.8500 becomes 48.85 and
    // 10.0000 becomes 10, not 1.
    std::string t = trim(fixed(v, 0, 4));
    while (t.find('.') != std::string::npos && (t.back() == '0' || t.back() == '.')) {
        const bool point = t.back() == '.';
        t.pop_back();
        if (point) break;
    }
    return q(t);
}

}  // namespace

// Sets up three lists, each with its model, its header and a vector giving the star behind each
// row. They stay empty until compute() fills them; showStar is called on a double click.
TonightWindow::TonightWindow(AppState& state, Prompts& prompts, std::function<void(int)> showStar,
                             QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TonightWindow>()),
      state_(state),
      prompts_(prompts),
      showStar_(std::move(showStar)) {
    ui_->setupUi(this);
    fitOnFirstShow(this);
    // Rows and headers are lined up by character position, so both need the same fixed-pitch font.
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    eventsModel_ = new RowListModel(1, this);
    starsModel_ = new RowListModel(1, this);
    datedModel_ = new RowListModel(1, this);
    for (auto [view, model, header] :
         {std::tuple{ui_->ListViewEvenements, eventsModel_, ui_->LabelEnteteEvenements},
          std::tuple{ui_->ListViewLonguePeriode, datedModel_, ui_->LabelEnteteLonguePeriode},
          std::tuple{ui_->ListViewEtoiles, starsModel_, ui_->LabelEnteteEtoiles}}) {
        view->setModel(model);
        // The view may measure one row and use its size for the rest, which matters for long
        // lists.
        view->setUniformItemSizes(true);
        view->setFont(fixedFont);
        header->setFont(fixedFont);
        alignHeadersOverRows(view, {header});
    }
    // A few long-period rows take just their room; many scroll rather than squeeze the night's
    // events and the star list.
    ui_->ListViewLonguePeriode->setMaximumHeight(6 * (QFontMetrics(fixedFont).lineSpacing() + 2) +
                                                 2 * ui_->ListViewLonguePeriode->frameWidth());
    // The address of the member vector is captured, not its content: compute() refills the same
    // vectors, so a later click finds the current stars. It can only be called after setModel,
    // which creates the selection model used here.
    auto wire = [this](QListView* view, const std::vector<int>* stars) {
        // Follows the current row rather than clicks, so moving with the arrow keys redraws the
        // curve as well.
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, stars](const QModelIndex& current, const QModelIndex&) {
                    rowChosen(current.row(), *stars, false);
                });
        connect(view, &QListView::doubleClicked, this,
                [this, stars](const QModelIndex& index) { rowChosen(index.row(), *stars, true); });
    };
    wire(ui_->ListViewEvenements, &eventStars_);
    wire(ui_->ListViewEtoiles, &listedStars_);
    wire(ui_->ListViewLonguePeriode, &datedStars_);
    connect(ui_->ButtonActualiserNuit, &QPushButton::clicked, this, [this] { refreshTonight(); });
    // There is nothing to export until compute() has found a star.
    ui_->ButtonExportNuit->setEnabled(false);
    connect(ui_->ButtonExportNuit, &QPushButton::clicked, this, [this] { exportTonight(); });
    connect(ui_->ButtonFermerNuit, &QPushButton::clicked, this, [this] { close(); });
}

TonightWindow::~TonightWindow() = default;

// Called from each compute(), so a change of language shows at the next opening or refresh.
void TonightWindow::applyCaptions() {
    const bool french = isFrench(state_.settings.Langage);
    setWindowTitle(french ? QStringLiteral("Cette nuit") : QStringLiteral("Tonight"));
    ui_->ButtonActualiserNuit->setText(french ? QStringLiteral("Actualiser")
                                              : QStringLiteral("Refresh"));
    ui_->ButtonFermerNuit->setText(french ? QStringLiteral("Fermer") : QStringLiteral("Close"));
}

// Rebuilds the whole window from the settings and the catalogue as they are now. False means that
// no site is configured; the night, lists and texts of the previous run are then left as they
// were.
bool TonightWindow::compute() {
    const bool french = isFrench(state_.settings.Langage);
    applyCaptions();
    const auto site = observingSite(state_.settings);
    if (!site) {
        prompts_.inform(siteMissingMessage(state_.settings.Langage));
        return false;
    }
    site_ = *site;
    // Kept as a member because showCurve() draws from it long after this call.
    night_ = std::make_unique<sky::Night>(site_.site, utcNow(), site_.dark);
    const QTimeZone zone = siteTimeZone(state_.settings);
    // The VSX's list may hold millions: its first marked stars, in the list's order, said so.
    QString share;
    std::vector<int> vsxStars;
    if (state_.vsxInUse) {
        vsxStars = vsxMarkedRecords(state_.catalogue, state_.vsxRecords, state_.vsxList);
        // The sentence appears only when stars were left out: with 5000 in the list and 1000
        // returned, it names both numbers.
        if (vsxStars.size() < state_.vsxList.size())
            share = (french ? QStringLiteral("Liste de %1 étoiles : Cette nuit porte sur les %2 "
                                             "premières, dans l'ordre de la liste (resserrez les "
                                             "filtres pour voir les autres).")
                            : QStringLiteral("List of %1 stars: Tonight covers the first %2, in "
                                             "the list's order (narrow the filters to see the "
                                             "others)."))
                        .arg(state_.vsxList.size())
                        .arg(vsxStars.size());
    }
    // Without the VSX the whole catalogue is passed with no star list to narrow it.
    const sky::Tonight t = state_.vsxInUse
                               ? sky::buildTonight(state_.catalogue, *night_, site_.limit, vsxStars)
                               : sky::buildTonight(state_.catalogue, *night_, site_.limit);
    sky::StarTypes types;
    // When the VSX is not in use, types stays an empty function.
    if (state_.vsxInUse) types = [this](int star) { return state_.wholeType(star); };
    texts_ = sky::tonightTexts(state_.catalogue, *night_, t, french, zoneOffsets(zone), types);
    // Stored with the other texts so that exportTonight() passes it on too, not just the label.
    texts_.share = share.toStdString();
    // Entry n of each vector must be the star shown in row n of the matching list, since
    // rowChosen() goes from row to star by that index alone. All three are cleared first because
    // the window is reused.
    eventStars_.clear();
    for (const auto& e : t.events) eventStars_.push_back(e.star);
    datedStars_.clear();
    for (const auto& d : t.dated) datedStars_.push_back(d.star);
    listedStars_.clear();
    for (const auto& s : t.stars) listedStars_.push_back(s.star);

    // The share and lost-phase sentences bring their own line break, so the label has no blank
    // line when they are empty.
    ui_->LabelNuit->setText(
        q(texts_.title) + QLatin1Char('\n') + q(texts_.night) +
        (share.isEmpty() ? QString() : QLatin1Char('\n') + share) +
        (texts_.phaseLost.empty() ? QString() : QLatin1Char('\n') + q(texts_.phaseLost)));
    const QString where =
        (french ? QStringLiteral("Site : latitude %1, longitude %2 ; hauteur minimale %3°, nuit "
                                 "noire sous %4°. Heures en TU, entre parenthèses en heure "
                                 "locale (%5).")
                : QStringLiteral("Site: latitude %1, longitude %2; lowest altitude %3°, dark "
                                 "below %4°. Times are UT, local time (%5) in brackets."))
            .arg(degrees(site_.site.latitude), degrees(site_.site.longitude), degrees(site_.limit),
                 degrees(site_.dark), zoneName(zone));
    ui_->LabelHeures->setText(where);
    ui_->LabelEnteteEvenements->setText(q(texts_.eventsHeader));
    ui_->LabelEnteteLonguePeriode->setText(q(texts_.datedHeader));
    ui_->LabelEnteteEtoiles->setText(q(texts_.starsHeader));
    // Each call resets its model, so the selection of the previous night is dropped.
    eventsModel_->setRows(texts_.events);
    datedModel_->setRows(texts_.dated);
    starsModel_->setRows(texts_.stars);
    // Without a star there is no night to export, only the sentences that say so.
    ui_->ButtonExportNuit->setEnabled(!listedStars_.empty());
    // Where there is nothing to show, the box says why.
    ui_->CourbeHauteur->clear(q(sky::tonightEmptyCurveText(t, french)));
    // Has to come after clear(), which would wipe the curve. The first event's star is preferred,
    // and the first listed star serves when the night has no event.
    if (!listedStars_.empty()) showCurve(eventStars_.empty() ? listedStars_[0] : eventStars_[0]);
    return true;
}

// Computes before showing, so that without a site the user gets only the message and the window is
// not opened.
void TonightWindow::showTonight() {
    if (!compute()) return;
    show();
    raise();
}

// The result can be ignored: on failure compute() has told the user and the former night stays on
// display.
void TonightWindow::refreshTonight() {
    compute();
}

void TonightWindow::showCurve(int star) {
    // Catalogue numbers start at 1 and CatalogueCount() itself is valid. night_ is null until a
    // first compute() succeeds.
    if (!night_ || star < 1 || star > state_.catalogue.CatalogueCount()) return;
    const bool french = isFrench(state_.settings.Langage);
    const variable& v = state_.catalogue[star];
    CurveCaptions text;
    text.title = q(state_.catalogue.designation(star));
    // In French the captions that CurveCaptions starts with are kept.
    if (!french) {
        text.timeAxis = QStringLiteral("UT");
        text.star = QStringLiteral("Star");
        text.moon = QStringLiteral("Moon");
        text.limit = QStringLiteral("limit");
    }
    // Uses the night and altitude limit of the last compute(), so the curve agrees with the lists
    // even if the settings have changed since.
    ui_->CourbeHauteur->setCurve(sky::altitudeCurve(*night_, v, site_.limit), text);
}

void TonightWindow::rowChosen(int row, const std::vector<int>& stars, bool open) {
    // An invalid index gives row -1, and a list can show a row of text with no star behind it;
    // both are ignored.
    if (row < 0 || row >= static_cast<int>(stars.size())) return;
    const int star = stars[static_cast<std::size_t>(row)];
    showCurve(star);
    // Calling an empty std::function would throw, hence the test. A single selection stops at the
    // curve.
    if (open && showStar_) showStar_(star);
}

// Writes the texts of the last compute() without working out the night again. They keep the
// language they were built in, while the dialog title and any error message use the present one.
void TonightWindow::exportTonight() {
    if (!night_) return;
    const bool french = isFrench(state_.settings.Langage);
    const QString file = prompts_.saveFile(french ? QStringLiteral("Exporter la nuit")
                                                  : QStringLiteral("Export tonight"));
    // An empty name means the user cancelled.
    if (file.isEmpty()) return;
    // encodeName gives the bytes the platform expects for a file name, so accented names work.
    const std::string path(QFile::encodeName(file).constData());
    // This is the core's function that writes the file; prompts_.saveFile above only chose its
    // name.
    const WriteResult w = saveFile(path, sky::tonightExport(texts_));
    // Only a failure is reported; a successful export ends without a message.
    if (!w.ok()) prompts_.inform(QString::fromUtf8(writeFailureText(path, w, french)));
}
