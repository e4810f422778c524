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
#include "ui_main_window.h"

using namespace taliven;

namespace {

Bound bound(const QCheckBox* box, const QLineEdit* edit) {
    return {box->isChecked(), readNumber(edit->text().toStdString())};
}

void setAllChecks(QListWidget* list, bool checked) {
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

void MainWindow::setupFilters() {
    // An edit that holds any text (even blanks) ticks its criterion; an empty one unticks it.
    const std::pair<QLineEdit*, QCheckBox*> edits[] = {
        {ui_->LabeledEdit1, ui_->CheckMagMax},  {ui_->LabeledEdit2, ui_->CheckMagMin},
        {ui_->LabeledEdit19, ui_->CheckPerMax}, {ui_->LabeledEdit20, ui_->CheckPerMin},
        {ui_->LabeledEdit5, ui_->CheckADMax},   {ui_->LabeledEdit6, ui_->CheckADMin},
        {ui_->LabeledEdit4, ui_->CheckDecMax},  {ui_->LabeledEdit3, ui_->CheckDecMin},
    };
    for (auto [edit, box] : edits) {
        connect(edit, &QLineEdit::textChanged, this, [this, box](const QString& t) {
            guard([box, &t] { box->setChecked(!t.isEmpty()); });
        });
    }

    connect(ui_->ButtonFiltrer, &QPushButton::clicked, this,
            [this] { guard([this] { filterList(); }); });
    connect(ui_->ButtonTousType, &QPushButton::clicked, this,
            [this] { guard([this] { selectAllTypes(); }); });
    connect(ui_->ButtonAucunType, &QPushButton::clicked, this,
            [this] { guard([this] { clearTypes(); }); });
    connect(ui_->ButtonVLP, &QPushButton::clicked, this,
            [this] { guard([this] { presetLongPeriod(); }); });
    connect(ui_->ButtonVCP, &QPushButton::clicked, this,
            [this] { guard([this] { presetShortPeriod(); }); });
    connect(ui_->ButtonMira, &QPushButton::clicked, this,
            [this] { guard([this] { presetMiras(); }); });
    connect(ui_->ButtonRRLyrae, &QPushButton::clicked, this,
            [this] { guard([this] { presetRRLyrae(); }); });
    connect(ui_->ButtonTouteConstel, &QPushButton::clicked, this,
            [this] { guard([this] { selectAllConstellations(); }); });
    connect(ui_->ButtonAucuneConstel, &QPushButton::clicked, this,
            [this] { guard([this] { clearConstellations(); }); });
    connect(ui_->CheckListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem*) { guard([this] { readSelectedConstellations(); }); });
    connect(ui_->CheckBoxRefiltrer, &QCheckBox::toggled, this,
            [this](bool) { guard([this] { narrowModeToggled(); }); });
    connect(ui_->CheckBoxFiltreLExistant, &QCheckBox::toggled, this,
            [this](bool) { guard([this] { extendModeToggled(); }); });

    typeMenu = new QMenu(this);
    typeMenu->setObjectName(QStringLiteral("PopupMenu2"));
    typeMenu->addAction(ui_->Voirdtails1);
    ui_->CheckListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->CheckListBox2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                // The entry describes the type under the pointer.
                if (QListWidgetItem* item = ui_->CheckListBox2->itemAt(pos))
                    ui_->CheckListBox2->setCurrentItem(item);
                typeMenu->exec(ui_->CheckListBox2->viewport()->mapToGlobal(pos));
            });
    connect(ui_->Voirdtails1, &QAction::triggered, this,
            [this] { guard([this] { describeType(); }); });
}

FilterCriteria MainWindow::filterCriteria() const {
    FilterCriteria c;
    c.magMaxAbove = bound(ui_->CheckMagMax, ui_->LabeledEdit1);
    c.magMinBelow = bound(ui_->CheckMagMin, ui_->LabeledEdit2);
    c.secondMinimum = ui_->CheckMag2ndMin->isChecked();
    c.periodBelow = bound(ui_->CheckPerMax, ui_->LabeledEdit19);
    c.periodAbove = bound(ui_->CheckPerMin, ui_->LabeledEdit20);
    c.raBelow = bound(ui_->CheckADMax, ui_->LabeledEdit5);
    c.raAbove = bound(ui_->CheckADMin, ui_->LabeledEdit6);
    c.decBelow = bound(ui_->CheckDecMax, ui_->LabeledEdit4);
    c.decAbove = bound(ui_->CheckDecMin, ui_->LabeledEdit3);
    for (int i = 0; i < ui_->CheckListBox2->count(); ++i) {
        const QListWidgetItem* item = ui_->CheckListBox2->item(i);
        if (item->checkState() == Qt::Checked) c.types.push_back(item->text().toStdString());
    }
    if (ui_->CheckBoxObservable->isChecked()) {
        c.observable.on = true;
        c.observable.minutes = readNumber(ui_->EditObservableMinutes->text().toStdString());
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
    QCheckBox* box = ui_->CheckMag2ndMin;
    if (!ui_->TabSheet1->isVisible() || !box->styleSheet().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(box);
    const int indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box).width();
    const int gap = ui_->LabeledEdit1_Label->x() - box->x() - indicator;
    if (gap > 0) box->setStyleSheet(QStringLiteral("QCheckBox { spacing: %1px; }").arg(gap));
}

void MainWindow::filterList() {
    if (ui_->CheckBoxObservable->isChecked() && !observingSite(state_.settings)) {
        prompts_.inform(siteMissingMessage(state_.settings.Langage));
        return;
    }
    ui_->ButtonFiltrer->setEnabled(false);
    if (state_.vsxInUse) {
        filterVsxList();
        ui_->ButtonFiltrer->setEnabled(true);
        return;
    }
    const FilterCriteria c = filterCriteria();
    FilterMode mode = FilterMode::Replace;
    if (ui_->CheckBoxRefiltrer->isChecked())
        mode = FilterMode::Add;
    else if (ui_->CheckBoxFiltreLExistant->isChecked())
        mode = FilterMode::Narrow;

    const int before = listedCount(state_.catalogue);
    const int count = runFilter(state_.catalogue, c, mode);
    statusBar()->showMessage(QString::fromUtf8(filterResultText(
        state_.catalogue, c, mode, before, count, isFrench(state_.settings.Langage))));
    ui_->ButtonMesuresAFOEVListe->setEnabled(count > 0);
    ui_->MenuItem3->setEnabled(count > 0);
    ui_->ButtonFiltrer->setEnabled(true);
}

void MainWindow::selectAllTypes() {
    setAllChecks(ui_->CheckListBox2, true);
}

void MainWindow::clearTypes() {
    setAllChecks(ui_->CheckListBox2, false);
}

namespace {

// A preset ticks the items whose text equals one of its keys; nothing is unticked.
void applyPreset(QListWidget* list, const char* button) {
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
    applyPreset(ui_->CheckListBox2, "ButtonVLP");
}
void MainWindow::presetShortPeriod() {
    applyPreset(ui_->CheckListBox2, "ButtonVCP");
}
void MainWindow::presetMiras() {
    applyPreset(ui_->CheckListBox2, "ButtonMira");
}
void MainWindow::presetRRLyrae() {
    applyPreset(ui_->CheckListBox2, "ButtonRRLyrae");
}

void MainWindow::selectAllConstellations() {
    setAllChecks(ui_->CheckListBox1, true);
    state_.catalogue.selectAllConstellations(true);
}

void MainWindow::clearConstellations() {
    setAllChecks(ui_->CheckListBox1, false);
    state_.catalogue.selectAllConstellations(false);
}

void MainWindow::readSelectedConstellations() {
    // Item i is constellation i + 1 (the list is in the table's order).
    const int n = std::min(ui_->CheckListBox1->count(), Catalogue::ConstellationCount);
    for (int i = 0; i < n; ++i)
        state_.catalogue.constellation(i + 1).Selected =
            ui_->CheckListBox1->item(i)->checkState() == Qt::Checked;
}

void MainWindow::narrowModeToggled() {
    if (ui_->CheckBoxRefiltrer->isChecked()) ui_->CheckBoxFiltreLExistant->setChecked(false);
}

void MainWindow::extendModeToggled() {
    if (ui_->CheckBoxFiltreLExistant->isChecked()) ui_->CheckBoxRefiltrer->setChecked(false);
}

void MainWindow::describeType() {
    const QListWidgetItem* item = ui_->CheckListBox2->currentItem();
    if (!item) return;
    const std::string text =
        typeDescription(item->text().toStdString(), isFrench(state_.settings.Langage));
    if (!text.empty()) prompts_.inform(QString::fromUtf8(text));
}
