// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/observation_requests_window.h"

#include <QRadioButton>
#include <QShowEvent>
#include <utility>

#include "archives/bulletins.h"
#include "catalogue/clock.h"
#include "selection/vsx_list.h"
#include "ui/site_time.h"
#include "ui/window_fit.h"
#include "ui_observation_requests_window.h"

using namespace taliven;

namespace {

// Runs the dialog that picks stars from the bulletins of a campaign. Showing it or typing a
// campaign looks for the files in the current directory and enables the group of each bulletin
// found. Button1 gathers the choices into a RequestSearch, looks for the files again, searches
// them against the catalogue in state_ and closes the dialog; hooks_.listChanged then tells the
// owner. With the VSX in use, records are made before the search and the VSX list is brought into
// line after it.
bool english(const AppState& state) {
    return state.settings.Langage == "EN";
}

}  // namespace

ObservationRequestsWindow::ObservationRequestsWindow(AppState& state, RequestHooks hooks,
                                                     QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::ObservationRequestsWindow>()),
      state_(state),
      hooks_(std::move(hooks)) {
    // Makes the widgets, so it has to come before the connections and applyLanguage, which use
    // them.
    ui_->setupUi(this);
    fitOnFirstShow(this);
    connect(ui_->LabeledEdit1, &QLineEdit::textChanged, this, [this] { campaignChanged(); });
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { pickRequestedStars(); });
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { clearChoices(); });
    applyLanguage();
}

// Defaulted here because the form's header included above makes the Ui type complete, which the
// unique_ptr needs in order to delete it.
ObservationRequestsWindow::~ObservationRequestsWindow() = default;

// Writes texts for English alone; in another language those of the form stay. The text given to
// Button1 lasts until the dialog is shown, when showCampaignBulletins writes its own.
void ObservationRequestsWindow::applyLanguage() {
    if (english(state_)) {
        // A doubled "&" shows as one "&" on buttons and group boxes; a label without a buddy
        // shows its text as it is.
        setWindowTitle(QStringLiteral("Requests"));
        ui_->Label1->setText(QStringLiteral("AFOEV & AAVSO Request for Observations"));
        ui_->LabeledEdit1_Label->setText(QStringLiteral("Campaign"));
        ui_->CheckBoxFiltrage->setText(QStringLiteral("Use filters (Alpha, Delta, Type...)"));
        ui_->GroupBox1->setTitle(QStringLiteral("Select star from AAVSO LPV Bulletins"));
        ui_->RadioButton1->setText(QStringLiteral("All stars"));
        ui_->RadioButton3->setText(QStringLiteral("% (Need of CCD observations)"));
        ui_->RadioButton4->setText(QStringLiteral("@ (Very urgent need of observ.)"));
        ui_->RadioButton5->setText(QStringLiteral("&& (Urgent need of observations)"));
        ui_->RadioButton6->setText(QStringLiteral("# (Need of observations"));
        ui_->RadioButton2->setText(QStringLiteral("* (Star without Max and min)"));
        ui_->RadioButton12->setText(QStringLiteral("Minima / Maxima for given month"));
        ui_->GroupBox2->setTitle(QStringLiteral("Select star from AFOEV LPV Bulletins"));
        ui_->RadioButton7->setText(QStringLiteral("All stars"));
        ui_->RadioButton8->setText(QStringLiteral("! (Need of observations"));
        ui_->RadioButton9->setText(QStringLiteral("? (Date of maximum to search"));
        ui_->RadioButton13->setText(QStringLiteral("Minima / Maxima for given month"));
        ui_->Label2->setText(QStringLiteral("Month"));
        ui_->Button1->setText(QStringLiteral("Search"));
        ui_->Button2->setText(QStringLiteral("Clear"));
    }
    // Months count from 1 and the entries of the box from 0, so March, month 3, selects entry 2.
    // The month is taken in the site's time zone, which near midnight on the last day can differ
    // from the computer's.
    ui_->ComboBox1->setCurrentIndex(localNow(siteZone(state_.settings)).month - 1);
}

void ObservationRequestsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Looked for at every showing, so bulletins that arrived since the last one are found.
    showCampaignBulletins();
}

void ObservationRequestsWindow::showCampaignBulletins() {
    const BulletinFiles files = findBulletins(".", ui_->LabeledEdit1->text().toStdString());
    ui_->GroupBox1->setEnabled(files.aavso.has_value());
    ui_->GroupBox2->setEnabled(files.afoev.has_value());
    ui_->GroupBox3->setEnabled(files.any());
    // With no bulletin the button reads Exit and keeps its handler: both groups are then disabled,
    // so pickRequestedStars leaves out both files and accept() closes the dialog.
    if (files.any())
        ui_->Button1->setText(english(state_) ? QStringLiteral("Search...")
                                              : QStringLiteral("Chercher..."));
    else
        ui_->Button1->setText(english(state_) ? QStringLiteral("Exit") : QStringLiteral("Sortir"));
}

void ObservationRequestsWindow::campaignChanged() {
    showCampaignBulletins();
}

void ObservationRequestsWindow::pickRequestedStars() {
    RequestSearch s;
    // With no button checked in this group, s.afoev keeps its initial value; the same goes for
    // s.aavso below.
    if (ui_->RadioButton7->isChecked())
        s.afoev = AfoevChoice::All;
    else if (ui_->RadioButton8->isChecked())
        s.afoev = AfoevChoice::Needed;
    else if (ui_->RadioButton9->isChecked())
        s.afoev = AfoevChoice::MaximumDate;
    else if (ui_->RadioButton13->isChecked())
        s.afoev = AfoevChoice::Month;
    // The pairs follow the meaning and not the numbers of the buttons: RadioButton2 stands for
    // NoMaxMin and comes sixth. A button added to the form needs its pair here, or its choice is
    // passed over.
    const std::pair<QRadioButton*, AavsoChoice> aavso[] = {
        {ui_->RadioButton1, AavsoChoice::All},        {ui_->RadioButton3, AavsoChoice::Ccd},
        {ui_->RadioButton4, AavsoChoice::VeryUrgent}, {ui_->RadioButton5, AavsoChoice::Urgent},
        {ui_->RadioButton6, AavsoChoice::Needed},     {ui_->RadioButton2, AavsoChoice::NoMaxMin},
        {ui_->RadioButton12, AavsoChoice::Month},
    };
    for (const auto& [button, choice] : aavso)
        if (button->isChecked()) {
            s.aavso = choice;
            break;
        }
    s.maxima = ui_->RadioButton10->isChecked();
    // The reverse of the step in applyLanguage: entry 2 gives month 3.
    s.month = ui_->ComboBox1->currentIndex() + 1;
    s.useFilters = ui_->CheckBoxFiltrage->isChecked();
    // The hook may be unset, and the criteria then keep their initial values. It is called whether
    // or not the filters are to be used; s.useFilters carries that choice.
    if (hooks_.filterCriteria) s.criteria = hooks_.filterCriteria();

    // The groups were enabled from the files present when the dialog was shown or the campaign
    // changed; a disabled group's bulletin is not read.
    BulletinFiles files = findBulletins(".", ui_->LabeledEdit1->text().toStdString());
    // A file that appeared after the groups were set is dropped too, as its choices could not be
    // made in a disabled group.
    if (!ui_->GroupBox2->isEnabled()) files.afoev.reset();
    if (!ui_->GroupBox1->isEnabled()) files.aavso.reset();
    // The bulletins name stars as the GCVS does: among the VSX's, those named so are made into
    // records first, and the stars found join the list.
    if (state_.vsxInUse) recordGcvsNamed(state_.catalogue, state_.vsxRecords, state_.vsx);
    searchBulletins(state_.catalogue, files, s);
    if (state_.vsxInUse) {
        // The stars marked by the search join the list first, and markVsxList then works from the
        // completed list. In the other order it would work from a list still without the stars
        // just found.
        addMarkedToList(state_.catalogue, state_.vsxRecords, state_.vsxList);
        markVsxList(state_.catalogue, state_.vsxRecords, state_.vsx, state_.vsxList,
                    state_.vsxMarkedStars);
    }

    accept();
    // Called after accept(), so the dialog is already closed when the owner reacts to the new
    // list.
    if (hooks_.listChanged) hooks_.listChanged();
}

// RadioButton10 is not among the buttons cleared, so the choice behind s.maxima outlasts a clear,
// as do the month, the campaign and the filter box.
void ObservationRequestsWindow::clearChoices() {
    // Exclusive buttons refuse to be unchecked one by one; lift the exclusion meanwhile.
    for (QRadioButton* b :
         {ui_->RadioButton1, ui_->RadioButton2, ui_->RadioButton3, ui_->RadioButton4,
          ui_->RadioButton5, ui_->RadioButton6, ui_->RadioButton7, ui_->RadioButton8,
          ui_->RadioButton9, ui_->RadioButton12, ui_->RadioButton13}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}
