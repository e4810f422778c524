// SPDX-License-Identifier: GPL-3.0-or-later
// The Filters sheet: the criteria controls, the type and constellation lists, and "Filtrer".
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/site.h"
#include "catalogue/textutil.h"
#include "selection/filter.h"
#include "ui/main_window.h"
#include "ui/site_time.h"
#include "ui_filters_sheet.h"
#include "ui_main_window.h"

using namespace taliven;

namespace {

// Turns the sheet's controls into a filter run over the catalogue. wireFiltersSheet connects the
// controls; when a run starts, filterCriteria gathers the bounds, ticked types and observability
// into one FilterCriteria, which filterList hands to runFilter before reporting the count.
// Constellations take another path: their ticks are written to the catalogue's Selected flags as
// soon as they change and are not part of the criteria. When the VSX is in use, filterList leaves
// the run to filterVsxList.
Bound bound(const QCheckBox* box, const QLineEdit* edit) {
    return {box->isChecked(), readNumber(edit->text().toStdString())};
}

// The list's signals are blocked so that a full sweep does not raise itemChanged for each item. A
// caller whose list mirrors other state must therefore update that state itself, as the two
// constellation commands do. The view still repaints, because the model's own signals are not
// blocked.
void setAllChecks(QListWidget* list, bool checked) {
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// Must run once: a second call would connect each handler again, so that one click ran it twice.
// The first ticks are set before itemChanged is connected, so they do not reach
// readSelectedConstellations.
void MainWindow::wireFiltersSheet() {
    // Every constellation ticked, as the catalogue selects them all at start; only this sheet
    // changes the selection.
    for (int i = 0; i < filters().CheckListBox1->count(); ++i)
        filters().CheckListBox1->item(i)->setCheckState(Qt::Checked);
    // Only the VSX has a variability flag: shown when it is read.
    filters().CheckBoxConfirmees->setVisible(false);

    // An edit that holds any text (even blanks) ticks its criterion; an empty one unticks it.
    const std::pair<QLineEdit*, QCheckBox*> edits[] = {
        {filters().LabeledEdit1, filters().CheckMagMax},
        {filters().LabeledEdit2, filters().CheckMagMin},
        {filters().LabeledEdit19, filters().CheckPerMax},
        {filters().LabeledEdit20, filters().CheckPerMin},
        {filters().LabeledEdit5, filters().CheckADMax},
        {filters().LabeledEdit6, filters().CheckADMin},
        {filters().LabeledEdit4, filters().CheckDecMax},
        {filters().LabeledEdit3, filters().CheckDecMin},
    };
    // Each lambda copies its box pointer, since the array is gone when a signal arrives. The box
    // can still be unticked by hand, which keeps the text but switches the criterion off until an
    // edit ticks it again.
    for (auto [edit, box] : edits) {
        connect(edit, &QLineEdit::textChanged, this, [this, box](const QString& t) {
            guard([box, &t] { box->setChecked(!t.isEmpty()); });
        });
    }

    connect(filters().ButtonFiltrer, &QPushButton::clicked, this,
            [this] { guard([this] { filterList(); }); });
    connect(filters().ButtonTousType, &QPushButton::clicked, this,
            [this] { guard([this] { selectAllTypes(); }); });
    connect(filters().ButtonAucunType, &QPushButton::clicked, this,
            [this] { guard([this] { clearTypes(); }); });
    connect(filters().ButtonVLP, &QPushButton::clicked, this,
            [this] { guard([this] { presetLongPeriod(); }); });
    connect(filters().ButtonVCP, &QPushButton::clicked, this,
            [this] { guard([this] { presetShortPeriod(); }); });
    connect(filters().ButtonMira, &QPushButton::clicked, this,
            [this] { guard([this] { presetMiras(); }); });
    connect(filters().ButtonRRLyrae, &QPushButton::clicked, this,
            [this] { guard([this] { presetRRLyrae(); }); });
    connect(filters().ButtonTouteConstel, &QPushButton::clicked, this,
            [this] { guard([this] { selectAllConstellations(); }); });
    connect(filters().ButtonAucuneConstel, &QPushButton::clicked, this,
            [this] { guard([this] { clearConstellations(); }); });
    connect(filters().CheckListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem*) { guard([this] { readSelectedConstellations(); }); });
    connect(filters().CheckBoxRefiltrer, &QCheckBox::toggled, this,
            [this](bool) { guard([this] { narrowModeToggled(); }); });
    connect(filters().CheckBoxFiltreLExistant, &QCheckBox::toggled, this,
            [this](bool) { guard([this] { extendModeToggled(); }); });

    typeMenu = new QMenu(this);
    typeMenu->setObjectName(QStringLiteral("PopupMenu2"));
    typeMenu->addAction(ui_->Voirdtails1);
    filters().CheckListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(filters().CheckListBox2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                // The entry describes the type under the pointer.
                if (QListWidgetItem* item = filters().CheckListBox2->itemAt(pos))
                    filters().CheckListBox2->setCurrentItem(item);
                // Qt gives this position in the viewport's coordinates for scroll areas, so the
                // viewport maps it to the screen; mapping from the list itself would ignore its
                // frame.
                typeMenu->exec(filters().CheckListBox2->viewport()->mapToGlobal(pos));
            });
    connect(ui_->Voirdtails1, &QAction::triggered, this,
            [this] { guard([this] { describeType(); }); });
}

// Reads the controls afresh at each call. A bound carries its box's state beside its number, so an
// unticked box still passes a value: 12.5 in LabeledEdit1 with CheckMagMax unticked gives
// magMaxAbove {false, 12.5}.
FilterCriteria MainWindow::filterCriteria() {
    FilterCriteria c;
    c.magMaxAbove = bound(filters().CheckMagMax, filters().LabeledEdit1);
    c.magMinBelow = bound(filters().CheckMagMin, filters().LabeledEdit2);
    c.secondMinimum = filters().CheckMag2ndMin->isChecked();
    c.periodBelow = bound(filters().CheckPerMax, filters().LabeledEdit19);
    c.periodAbove = bound(filters().CheckPerMin, filters().LabeledEdit20);
    c.raBelow = bound(filters().CheckADMax, filters().LabeledEdit5);
    c.raAbove = bound(filters().CheckADMin, filters().LabeledEdit6);
    c.decBelow = bound(filters().CheckDecMax, filters().LabeledEdit4);
    c.decAbove = bound(filters().CheckDecMin, filters().LabeledEdit3);
    for (int i = 0; i < filters().CheckListBox2->count(); ++i) {
        const QListWidgetItem* item = filters().CheckListBox2->item(i);
        if (item->checkState() == Qt::Checked) c.types.push_back(item->text().toStdString());
    }
    if (filters().CheckBoxObservable->isChecked()) {
        c.observable.on = true;
        c.observable.minutes = readNumber(filters().EditObservableMinutes->text().toStdString());
        // filterList refuses a run when the box is ticked and no site is set. Here a missing site
        // leaves limit and night at their defaults while on stays true. The night is built from
        // the time of this call.
        if (const auto site = observingSite(state_.settings)) {
            c.observable.limit = site->limit;
            c.observable.night =
                std::make_shared<const sky::Night>(site->site, taliven::utcNow(), site->dark);
        }
    }
    return c;
}

void MainWindow::alignSecondMinimumCaption() {
    // The box spans the criteria's three columns; its caption is moved from its indicator to the
    // labels' column. Text spaces cannot do it: their width is not the column's.
    QCheckBox* box = filters().CheckMag2ndMin;
    // Positions are settled only once the sheet is shown, so a hidden sheet waits for a later
    // call. A style sheet already present means the spacing is done.
    if (!ui_->TabSheet1->isVisible() || !box->styleSheet().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(box);
    const int indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box).width();
    const int gap = filters().LabeledEdit1_Label->x() - box->x() - indicator;
    // With the label at x = 60, the box at 10 and an indicator 16 wide, the gap is 60 - 10 - 16 =
    // 34 pixels. A gap of zero or less sets nothing, so a later call measures again.
    if (gap > 0) box->setStyleSheet(QStringLiteral("QCheckBox { spacing: %1px; }").arg(gap));
}

void MainWindow::filterList() {
    // Tested before the button is disabled, so that this return leaves it enabled.
    if (filters().CheckBoxObservable->isChecked() && !observingSite(state_.settings)) {
        prompts_.inform(siteMissingMessage(state_.settings.Langage));
        return;
    }
    filters().ButtonFiltrer->setEnabled(false);
    if (state_.vsxInUse) {
        filterVsxList();
        filters().ButtonFiltrer->setEnabled(true);
        return;
    }
    const FilterCriteria c = filterCriteria();
    FilterMode mode = FilterMode::Replace;
    if (filters().CheckBoxRefiltrer->isChecked())
        mode = FilterMode::Add;
    else if (filters().CheckBoxFiltreLExistant->isChecked())
        mode = FilterMode::Narrow;

    // Counted before the run, because runFilter works on the same catalogue and the result text
    // needs both figures.
    const int before = listedCount(state_.catalogue);
    const int count = runFilter(state_.catalogue, c, mode);
    statusBar()->showMessage(QString::fromUtf8(filterResultText(
        state_.catalogue, c, mode, before, count, isFrench(state_.settings.Langage))));
    ui_->ButtonMesuresAFOEVListe->setEnabled(count > 0);
    ui_->MenuItem3->setEnabled(count > 0);
    filters().ButtonFiltrer->setEnabled(true);
}

void MainWindow::selectAllTypes() {
    setAllChecks(filters().CheckListBox2, true);
}

void MainWindow::clearTypes() {
    setAllChecks(filters().CheckListBox2, false);
}

namespace {

// A preset ticks the items whose text equals one of its keys; nothing is unticked.
void applyPreset(QListWidget* list, const char* button) {
    // The whole text must match: a key "M" would tick the item "M" but not "MA". As other ticks
    // stay, two presets pressed in turn add up; clearTypes beforehand gives one preset alone.
    const TypePreset* p = typePreset(button);
    if (!p) return;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const std::string t = item->text().toStdString();
        for (const char* key : p->keys)
            if (t == key) item->setCheckState(Qt::Checked);
    }
}

}  // namespace

void MainWindow::presetLongPeriod() {
    applyPreset(filters().CheckListBox2, "ButtonVLP");
}
void MainWindow::presetShortPeriod() {
    applyPreset(filters().CheckListBox2, "ButtonVCP");
}
void MainWindow::presetMiras() {
    applyPreset(filters().CheckListBox2, "ButtonMira");
}
void MainWindow::presetRRLyrae() {
    applyPreset(filters().CheckListBox2, "ButtonRRLyrae");
}

// setAllChecks silences itemChanged, so the catalogue's flags need their own call; without it they
// would no longer agree with the ticks shown.
void MainWindow::selectAllConstellations() {
    setAllChecks(filters().CheckListBox1, true);
    state_.catalogue.selectAllConstellations(true);
}

void MainWindow::clearConstellations() {
    setAllChecks(filters().CheckListBox1, false);
    state_.catalogue.selectAllConstellations(false);
}

// Copies all the ticks, not just the changed one. Taking the smaller of the two sizes keeps the
// loop inside both the list and the table.
void MainWindow::readSelectedConstellations() {
    // Item i is constellation i + 1 (the list is in the table's order).
    const int n = std::min(filters().CheckListBox1->count(), Catalogue::ConstellationCount);
    for (int i = 0; i < n; ++i)
        state_.catalogue.constellation(i + 1).Selected =
            filters().CheckListBox1->item(i)->checkState() == Qt::Checked;
}

// Unticking the other box raises its toggled signal in turn, but extendModeToggled then finds that
// box unticked and does nothing, so the two handlers do not call each other endlessly.
void MainWindow::narrowModeToggled() {
    if (filters().CheckBoxRefiltrer->isChecked())
        filters().CheckBoxFiltreLExistant->setChecked(false);
}

void MainWindow::extendModeToggled() {
    if (filters().CheckBoxFiltreLExistant->isChecked())
        filters().CheckBoxRefiltrer->setChecked(false);
}

// Takes the current item, which a right click on a type has just set. No current item, or an empty
// description, shows nothing.
void MainWindow::describeType() {
    const QListWidgetItem* item = filters().CheckListBox2->currentItem();
    if (!item) return;
    const std::string text =
        typeDescription(item->text().toStdString(), isFrench(state_.settings.Langage));
    if (!text.empty()) prompts_.inform(QString::fromUtf8(text));
}
