// The RR Lyrae sheet: the maxima list, the Tarot list import, removal from the list and the
// GEOS elements update.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <stdexcept>

#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "rrlyrae/geos.h"
#include "rrlyrae/maxima.h"
#include "rrlyrae/tarot.h"
#include "ui/TForm1.h"
#include "ui/disabledwhilerunning.h"
#include "ui/rowlistmodel.h"
#include "ui_TForm1.h"

using namespace taliven;

// Creates the one-column model and wires the sheet's controls to their handlers, each called
// through guard. TabSheet6Show, Effacer4Click and ButtonRecupGEOSClick use rrModel without a null
// test, so this has to run before any of them.
void TForm1::setupRRLyrae() {
    rrModel = new RowListModel(1, this);
    ui_->ListView3->setModel(rrModel);
    ui_->ListView3->setUniformItemSizes(true);
    ui_->ListView3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ui_->ListView3->setFont(fixedFont);
    ui_->Label15->setFont(fixedFont);
    ui_->Label16->setFont(fixedFont);
    alignHeadersOverRows(ui_->ListView3, {ui_->Label15, ui_->Label16});

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    PopupMenu4->addAction(ui_->Effacer4);
    ui_->ListView3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->ListView3, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A scroll area reports the click in viewport coordinates, so the viewport does the
        // mapping; mapping from the list itself would shift the menu by the frame.
        PopupMenu4->exec(ui_->ListView3->viewport()->mapToGlobal(pos));
    });

    connect(ui_->Effacer4, &QAction::triggered, this,
            [this] { guard([this] { Effacer4Click(); }); });
    connect(ui_->Button3, &QPushButton::clicked, this,
            [this] { guard([this] { Button3Click(); }); });
    connect(ui_->Button4, &QPushButton::clicked, this,
            [this] { guard([this] { Button4Click(); }); });
    connect(ui_->Button5, &QPushButton::clicked, this,
            [this] { guard([this] { Button5Click(); }); });
    connect(ui_->ButtonRecupGEOS, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonRecupGEOSClick(); }); });
    connect(ui_->SpinEditMaxiAvant, &QSpinBox::valueChanged, this,
            [this](int) { guard([this] { SpinEditMaxiAvantChange(); }); });
}

// Rebuilds the whole list from the controls and the catalogue. Handlers that change the catalogue
// call it afterwards instead of editing rows, so the catalogue stays the one source of what is
// shown.
void TForm1::TabSheet6Show() {
    RRSearchControls c;
    const QDate d = ui_->DateTimePicker2->date();
    // With an invalid date the year, month and day are left unset, and dateValid tells
    // searchInstant so; it also receives the current time.
    c.dateValid = d.isValid();
    if (c.dateValid) {
        c.year = d.year();
        c.month = d.month();
        c.day = d.day();
    }
    c.hour = ui_->SpinEdit1->value();
    c.minute = ui_->SpinEdit2->value();

    RRListRequest r;
    r.T = searchInstant(c, now());
    r.windowHours = ui_->SpinEditMaxiAvant->value();
    r.french = isFrench(state_.settings.Langage);
    r.countSuffix = state_.messages.rrFoundSuffix;
    rrModel->setRows(buildRRList(state_.catalogue, r).rows);
}

void TForm1::SpinEditMaxiAvantChange() {
    // The list on screen follows the window; a sheet not shown is rebuilt when it is shown.
    if (ui_->PageControl1->currentWidget() == ui_->TabSheet6) TabSheet6Show();
}

// The clock is read once, so date, hour and minute belong to the same instant even around
// midnight. Only the controls change here: the list keeps its old instant until the next rebuild,
// for example by Button4Click.
void TForm1::Button3Click() {
    const RRSearchControls c = controlsForNow(now());
    ui_->DateTimePicker2->setDate(QDate(c.year, c.month, c.day));
    ui_->SpinEdit1->setValue(c.hour);
    ui_->SpinEdit2->setValue(c.minute);
}

void TForm1::Button4Click() {
    TabSheet6Show();
}

void TForm1::Button5Click() {
    const QString file = prompts_.openFile(QString());
    // A cancelled dialog, a missing file and a directory all end the command quietly; a file that
    // exists but cannot be read raises an error below, before the catalogue is touched.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    const std::string path = file.toStdString();
    auto text = readFile(path);
    if (!text) throw std::runtime_error("Cannot read the file \"" + path + "\".");
    importTarotList(*text, state_.catalogue);
    TabSheet6Show();
}

void TForm1::Effacer4Click() {
    const int row = selectedRow(ui_->ListView3);
    if (row < 0) return;
    // A row number is not a catalogue index, so the star is looked up from the row's content; 0
    // means no match. Removal clears a flag and the star itself stays in the catalogue.
    const int n = findRowStar(state_.catalogue, rrModel->row(row));
    if (n == 0) return;
    state_.catalogue[n].InList = false;
    TabSheet6Show();
}

void TForm1::ButtonRecupGEOSClick() {
    // The progress hook runs the event loop during the update, so a second click could otherwise
    // start a nested one. The object lives until the function ends, by return or by exception.
    DisabledWhileRunning busy(ui_->ButtonRecupGEOS);

    // The rows on screen decide which stars are updated, not the whole catalogue.
    const std::vector<GeosTarget> targets = geosTargets(rrModel->rows());
    if (targets.empty()) {
        TabSheet6Show();
        return;
    }
    const bool fr = isFrench(state_.settings.Langage);
    QProgressDialog progress(this);
    progress.setWindowTitle(QString());
    progress.setCancelButtonText(fr ? QStringLiteral("Annuler") : QStringLiteral("Cancel"));
    progress.setRange(0, static_cast<int>(targets.size()));
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    // The dialog must not close or reset by itself on reaching its maximum; the close calls below
    // end it.
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    GeosUpdateHooks hooks;
    hooks.download = [this](const std::string& url, const std::string& file) {
        return DownloadFileHttp(url, file);
    };
    // The hook holds a reference to the local dialog, so it must not be kept after this function
    // returns.
    hooks.progress = [&progress, fr](int k, int n, const GeosTarget& t) {
        const QString star = QString::fromUtf8(t.name + " " + t.abbrev);
        progress.setLabelText((fr ? QStringLiteral("Eléments GEOS : étoile %1 sur %2 (%3)")
                                  : QStringLiteral("GEOS elements: star %1 of %2 (%3)"))
                                  .arg(k)
                                  .arg(n)
                                  .arg(star));
        // The bar counts finished stars: with three targets it shows 0, 1 and 2 as stars 1, 2 and
        // 3 begin. Events are then processed so that a click on Cancel is seen before the return
        // value is worked out.
        progress.setValue(k - 1);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };

    try {
        runGeosUpdate(targets, state_.settings.URLGEOS, state_.catalogue, hooks);
    } catch (...) {
        // What was updated before the failure stays, and the list shows it.
        progress.close();
        TabSheet6Show();
        throw;
    }
    progress.close();
    TabSheet6Show();
}
