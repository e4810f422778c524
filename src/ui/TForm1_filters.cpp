// The Filters sheet: the criteria controls, the type and constellation lists, and "Filtrer".
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include "catalogue/textutil.h"
#include "selection/filter.h"
#include "ui/TForm1.h"
#include "ui_TForm1.h"

using namespace taliven;

namespace {

// Pairs a criterion's tick with its number. The edit is read whether or not the box is ticked, so
// the tick has to travel with the value.
Bound bound(const QCheckBox* box, const QLineEdit* edit) {
    return {box->isChecked(), readNumber(edit->text().toStdString())};
}

void setAllChecks(QListWidget* list, bool checked) {
    // Without the blocker each changed item would emit itemChanged, and on CheckListBox1 each of
    // those would reread the full list. The price is that callers must update the catalogue
    // themselves.
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

void TForm1::setupFilters() {
    // An edit that holds any text (even blanks) ticks its criterion; an empty one unticks it.
    const std::pair<QLineEdit*, QCheckBox*> edits[] = {
        {ui_->LabeledEdit1, ui_->CheckMagMax},  {ui_->LabeledEdit2, ui_->CheckMagMin},
        {ui_->LabeledEdit19, ui_->CheckPerMax}, {ui_->LabeledEdit20, ui_->CheckPerMin},
        {ui_->LabeledEdit5, ui_->CheckADMax},   {ui_->LabeledEdit6, ui_->CheckADMin},
        {ui_->LabeledEdit4, ui_->CheckDecMax},  {ui_->LabeledEdit3, ui_->CheckDecMin},
    };
    // The pairs must match those in filterCriteria, or typing in one edit would tick the box of
    // another criterion.
    for (auto [edit, box] : edits) {
        connect(edit, &QLineEdit::textChanged, this, [this, box](const QString& t) {
            // The tick follows the text only when the text changes, so the user can still untick a
            // box by hand and keep its value for later.
            guard([box, &t] { box->setChecked(!t.isEmpty()); });
        });
    }

    connect(ui_->ButtonFiltrer, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonFiltrerClick(); }); });
    connect(ui_->ButtonTousType, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonTousTypeClick(); }); });
    connect(ui_->ButtonAucunType, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonAucunTypeClick(); }); });
    connect(ui_->ButtonVLP, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonVLPClick(); }); });
    connect(ui_->ButtonVCP, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonVCPClick(); }); });
    connect(ui_->ButtonMira, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonMiraClick(); }); });
    connect(ui_->ButtonRRLyrae, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonRRLyraeClick(); }); });
    connect(ui_->ButtonTouteConstel, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonTouteConstelClick(); }); });
    connect(ui_->ButtonAucuneConstel, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonAucuneConstelClick(); }); });
    // itemChanged names the item, but the handler ignores it and copies the state of the whole
    // list.
    connect(ui_->CheckListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem*) { guard([this] { CheckListBox1ClickCheck(); }); });
    // toggled also fires when the other box's handler unticks this one. That does not loop,
    // because each handler acts only when its own box is ticked.
    connect(ui_->CheckBoxRefiltrer, &QCheckBox::toggled, this,
            [this](bool) { guard([this] { CheckBoxRefiltrerClick(); }); });
    connect(ui_->CheckBoxFiltreLExistant, &QCheckBox::toggled, this,
            [this](bool) { guard([this] { CheckBoxFiltreLExistantClick(); }); });

    // The menu is a child of the window, which deletes it.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(ui_->Voirdtails1);
    ui_->CheckListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->CheckListBox2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                // The entry describes the type under the pointer.
                if (QListWidgetItem* item = ui_->CheckListBox2->itemAt(pos))
                    ui_->CheckListBox2->setCurrentItem(item);
                // The signal gives the position in viewport coordinates, so the viewport does the
                // mapping. Over empty space the current item is left as it was.
                PopupMenu2->exec(ui_->CheckListBox2->viewport()->mapToGlobal(pos));
            });
    connect(ui_->Voirdtails1, &QAction::triggered, this,
            [this] { guard([this] { Voirdtails1Click(); }); });
}

// Collects the sheet's controls into one value without changing anything. Mind the directions: the
// "Max" box gives a lower bound for the magnitude (magMaxAbove) but an upper bound for period,
// right ascension and declination.
FilterCriteria TForm1::filterCriteria() const {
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
        // Types are passed on by their displayed text; with no item ticked the list stays empty.
        if (item->checkState() == Qt::Checked) c.types.push_back(item->text().toStdString());
    }
    return c;
}

// Runs the filter over the catalogue and enables the two list commands only if the returned count
// is above zero. The button is disabled for the duration of the run.
void TForm1::ButtonFiltrerClick() {
    ui_->ButtonFiltrer->setEnabled(false);
    const FilterCriteria c = filterCriteria();
    FilterMode mode = FilterMode::Replace;
    // With neither box ticked the mode stays Replace. Add is tested first and would win if both
    // were ticked, a state the two toggle handlers prevent.
    if (ui_->CheckBoxRefiltrer->isChecked())
        mode = FilterMode::Add;
    else if (ui_->CheckBoxFiltreLExistant->isChecked())
        mode = FilterMode::Narrow;

    const int count = runFilter(state_.catalogue, c, mode);
    ui_->ButtonMesuresAFOEVListe->setEnabled(count > 0);
    ui_->MenuItem3->setEnabled(count > 0);
    ui_->ButtonFiltrer->setEnabled(true);
}

void TForm1::ButtonTousTypeClick() {
    setAllChecks(ui_->CheckListBox2, true);
}

void TForm1::ButtonAucunTypeClick() {
    setAllChecks(ui_->CheckListBox2, false);
}

namespace {

// A preset ticks the items whose text equals one of its keys; nothing is unticked.
void applyPreset(QListWidget* list, const char* button) {
    // A button name without a preset leaves the list alone.
    const TypePreset* p = typePreset(button);
    if (!p) return;
    // Since ticks are only added, pressing two preset buttons in turn leaves the union of both
    // presets ticked.
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const std::string t = item->text().toStdString();
        for (const char* key : p->keys)
            if (t == key) item->setCheckState(Qt::Checked);
    }
}

}  // namespace

// The string is the lookup key for typePreset, so it has to keep the spelling used there; the same
// holds for the three handlers below.
void TForm1::ButtonVLPClick() {
    applyPreset(ui_->CheckListBox2, "ButtonVLP");
}
void TForm1::ButtonVCPClick() {
    applyPreset(ui_->CheckListBox2, "ButtonVCP");
}
void TForm1::ButtonMiraClick() {
    applyPreset(ui_->CheckListBox2, "ButtonMira");
}
void TForm1::ButtonRRLyraeClick() {
    applyPreset(ui_->CheckListBox2, "ButtonRRLyrae");
}

void TForm1::ButtonTouteConstelClick() {
    setAllChecks(ui_->CheckListBox1, true);
    // setAllChecks blocks the list's signals, so CheckListBox1ClickCheck does not run and the
    // catalogue must be told directly.
    state_.catalogue.selectAllConstellations(true);
}

void TForm1::ButtonAucuneConstelClick() {
    setAllChecks(ui_->CheckListBox1, false);
    // Needed for the same reason as above: without it the boxes would be clear while the catalogue
    // kept its selection.
    state_.catalogue.selectAllConstellations(false);
}

void TForm1::CheckListBox1ClickCheck() {
    // Item i is constellation i + 1 (the list is in the table's order).
    const int n = std::min(ui_->CheckListBox1->count(), Catalogue::ConstellationCount);
    // The smaller of the two sizes bounds the loop: with 3 rows only constellations 1 to 3 are
    // written, and the others keep their flags.
    for (int i = 0; i < n; ++i)
        state_.catalogue.constellation(i + 1).Selected =
            ui_->CheckListBox1->item(i)->checkState() == Qt::Checked;
}

// Together with the next handler this keeps at most one of the two modes ticked. Unticking a box
// does not tick the other, so both can be off.
void TForm1::CheckBoxRefiltrerClick() {
    if (ui_->CheckBoxRefiltrer->isChecked()) ui_->CheckBoxFiltreLExistant->setChecked(false);
}

void TForm1::CheckBoxFiltreLExistantClick() {
    if (ui_->CheckBoxFiltreLExistant->isChecked()) ui_->CheckBoxRefiltrer->setChecked(false);
}

void TForm1::Voirdtails1Click() {
    const QListWidgetItem* item = ui_->CheckListBox2->currentItem();
    // There is no current item until a type has been clicked or picked through the context menu.
    if (!item) return;
    const std::string text =
        typeDescription(item->text().toStdString(), isFrench(state_.settings.Langage));
    // A type without a description opens no message at all.
    if (!text.empty()) prompts_.inform(QString::fromUtf8(text));
}
