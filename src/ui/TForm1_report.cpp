// The report sheet: observation entry, the AFOEV and VSNET lines, the report file, the observer
// list; and the commands that carry an object from the lists to the sheet.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <functional>
#include <optional>

#include "catalogue/textutil.h"
#include "reports/afoev_line.h"
#include "reports/next_object.h"
#include "reports/vsnet_line.h"
#include "ui/TForm1.h"
#include "ui/rowlistmodel.h"
#include "ui_TForm1.h"

using namespace taliven;

namespace {

// Page index handed to showSheet; it must follow the order of the pages.
constexpr int kReportSheet = 6;

QString q(const std::string& s) {
    return QString::fromUtf8(s);
}
// The inverse of q: both sides use UTF-8, so accented names survive the trip between widgets and
// settings.
std::string bytes(const QString& s) {
    return s.toUtf8().toStdString();
}

// A line edit has no double-click signal; this filter turns the event into a call.
class DoubleClickFilter : public QObject {
  public:
    // The parent owns the filter, so passing the watched widget ties their lifetimes together.
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), onDoubleClick_(std::move(onDoubleClick)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) onDoubleClick_();
        // The base class returns false, so the event still reaches the edit and its usual
        // double-click behaviour is kept.
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onDoubleClick_;
};

// The radio buttons of a radio group are "<group>_Item0", "<group>_Item1"...; the index of the
// checked one, -1 when none is.
QList<QRadioButton*> radioItems(QGroupBox* group) {
    QList<QRadioButton*> items;
    const QString prefix = group->objectName() + QStringLiteral("_Item");
    for (int i = 0;; ++i) {
        // The numbering has to start at 0 without a gap: with _Item0, _Item1 and _Item3, the
        // search stops at 2 and the last button is never seen.
        auto* b = group->findChild<QRadioButton*>(prefix + QString::number(i));
        if (!b) break;
        items.push_back(b);
    }
    return items;
}

int radioIndex(QGroupBox* group) {
    const QList<QRadioButton*> items = radioItems(group);
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) return i;
    return -1;
}

}  // namespace

void TForm1::setupReport() {
    // Connects a signal to a handler that takes no arguments. The inner lambda takes none either,
    // so Qt drops what the signal carries, such as the text of textChanged or the item of
    // itemClicked. Each call goes through guard.
    auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { guard([this, handler] { (this->*handler)(); }); });
    };
    on(ui_->SpeedButton1, &QPushButton::clicked, &TForm1::SpeedButton1Click);
    on(ui_->SpeedButton2, &QPushButton::clicked, &TForm1::SpeedButton2Click);
    on(ui_->SpeedButton3, &QPushButton::clicked, &TForm1::SpeedButton3Click);
    on(ui_->BitBtnAjoutMesureAFOEV, &QPushButton::clicked, &TForm1::BitBtnAjoutMesureAFOEVClick);
    on(ui_->BitBtnEffacerMesureAFOEV, &QPushButton::clicked,
       &TForm1::BitBtnEffacerMesureAFOEVClick);
    on(ui_->BitBtnEffacerMesureVSNet, &QPushButton::clicked,
       &TForm1::BitBtnEffacerMesureVSNetClick);
    on(ui_->ListBoxAFOEVObs, &QListWidget::itemClicked, &TForm1::ListBoxAFOEVObsClick);
    on(ui_->LabeledEditObservateur, &QLineEdit::textChanged, &TForm1::LabeledEditObservateurChange);
    on(ui_->EditObsVSNet, &QLineEdit::textChanged, &TForm1::EditObsVSNetChange);
    // These three use clicked, so when a handler unticks the other boxes with setChecked, no
    // further handler runs.
    on(ui_->CheckBoxInf, &QCheckBox::clicked, &TForm1::CheckBoxInfClick);
    on(ui_->CheckBoxSup, &QCheckBox::clicked, &TForm1::CheckBoxSupClick);
    on(ui_->CheckBoxInc, &QCheckBox::clicked, &TForm1::CheckBoxIncClick);
    on(ui_->ButtonVarSuivante, &QPushButton::clicked, &TForm1::ButtonVarSuivanteClick);
    on(ui_->Publiermesures1, &QAction::triggered, &TForm1::Publiermesures1Click);
    on(ui_->PubliermesureSN, &QAction::triggered, &TForm1::PubliermesureSNClick);
    on(ui_->PublierMesureNova, &QAction::triggered, &TForm1::PublierMesureNovaClick);
    on(ui_->ButtonPublierMesures, &QPushButton::clicked, &TForm1::ButtonPublierMesuresClick);

    // A radio group's click is a change of its checked item.
    for (QRadioButton* b : radioItems(ui_->RadioGroup1))
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            // Changing the choice toggles two buttons, the old one off and the new one on; testing
            // checked makes the handler run once.
            if (checked) guard([this] { RadioGroup1Click(); });
        });
    for (QRadioButton* b : radioItems(ui_->RadioGroup3))
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) guard([this] { RadioGroup3Click(); });
        });

    ui_->ListBoxAFOEVObs->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui_->LabeledEditObservateur->installEventFilter(
        new DoubleClickFilter(ui_->LabeledEditObservateur,
                              [this] { guard([this] { LabeledEditObservateurDblClick(); }); }));

    // The handlers otherwise run only on a change, so these calls bring the dependent controls
    // into line with the initial choices.
    RadioGroup1Click();
    RadioGroup3Click();
}

namespace {

// Takes one snapshot of the entry controls for both line builders, so the AFOEV and VSNET lines
// come from the same fields. Nothing is validated here; errors come back from the builders.
ObservationEntry readEntry(Ui::TForm1& ui) {
    ObservationEntry e;
    e.objectName = bytes(ui.LabeledEditVariablePublic->text());
    // This index, like mode and filter below, is -1 when no button of the group is checked.
    e.dateType = radioIndex(ui.RadioGroup3);
    e.year = ui.SpinEdit3->value();
    e.month = ui.SpinEdit4->value();
    e.day = ui.SpinEdit5->value();
    // The displayed texts keep every position of the masks (a blank shows as the mask's blank
    // character); the plain text drops blank positions and would shift the columns.
    e.timeText = bytes(ui.MaskEditHeure->displayText());
    e.magnitudeText = bytes(ui.MaskEditMagnitude->displayText());
    // Unfilled optional decimals are simply left out of the Julian date.
    e.julianText = bytes(ui.MaskEdit2->text());
    e.fainter = ui.CheckBoxInf->isChecked();
    e.brighter = ui.CheckBoxSup->isChecked();
    e.uncertain = ui.CheckBoxInc->isChecked();
    e.mode = radioIndex(ui.RadioGroup1);
    e.filter = radioIndex(ui.RadioGroup2);
    e.afoevObserver = bytes(ui.LabeledEditObservateur->text());
    e.vsnetObserver = bytes(ui.EditObsVSNet->text());
    return e;
}

}  // namespace

// Reloads both observer codes from the settings. Where setText changes an edit, its change handler
// stores the same value back.
void TForm1::TabSheet7Show() {
    RadioGroup3Click();
    ui_->LabeledEditObservateur->setText(q(state_.settings.RapportObsAFOEV));
    ui_->EditObsVSNet->setText(q(state_.settings.RapportObsVSNET));
}

void TForm1::SpeedButton1Click() {
    // On an error the message is shown and the line built earlier stays in its edit. A good line
    // is only displayed; BitBtnAjoutMesureAFOEVClick is what adds it to the report file.
    const LineResult r = buildAfoevLine(readEntry(*ui_));
    if (r.error != LineError::None) {
        prompts_.inform(q(lineErrorText(r.error, isFrench(state_.settings.Langage), false)));
        return;
    }
    ui_->LabeledEditPublicAFOEV->setText(q(r.line));
}

void TForm1::SpeedButton2Click() {
    // Same flow as for the AFOEV line, except that the last argument of lineErrorText is true for
    // VSNET.
    const LineResult r = buildVsnetLine(readEntry(*ui_));
    if (r.error != LineError::None) {
        prompts_.inform(q(lineErrorText(r.error, isFrench(state_.settings.Langage), true)));
        return;
    }
    ui_->LabeledEditPublicVSNET->setText(q(r.line));
}

// Fills the Julian date from the date spin boxes and the time. The time is read with displayText,
// as in readEntry, to keep the mask's positions.
void TForm1::SpeedButton3Click() {
    ui_->MaskEdit2->setText(
        q(civilToJulianText(ui_->SpinEdit3->value(), ui_->SpinEdit4->value(),
                            ui_->SpinEdit5->value(), bytes(ui_->MaskEditHeure->displayText()))));
}

// Appends whatever the line's edit holds at this moment, not a freshly built line, so changes to
// the entry fields need SpeedButton1 first.
void TForm1::BitBtnAjoutMesureAFOEVClick() {
    appendReportLine(state_.settings.RapportAFOEVFichier,
                     bytes(ui_->LabeledEditPublicAFOEV->text()));
}

// Clears the edit only; lines already added to the report file stay there.
void TForm1::BitBtnEffacerMesureAFOEVClick() {
    ui_->LabeledEditPublicAFOEV->clear();
}

void TForm1::BitBtnEffacerMesureVSNetClick() {
    ui_->LabeledEditPublicVSNET->clear();
}

// Opens the observer list, which ListBoxAFOEVObsClick closes again once an item is clicked.
void TForm1::LabeledEditObservateurDblClick() {
    ui_->ListBoxAFOEVObs->setVisible(true);
    ui_->ListBoxAFOEVObs->setEnabled(true);
}

void TForm1::ListBoxAFOEVObsClick() {
    // The list is closed before the row is checked, so a click closes it even when no code can be
    // taken.
    ui_->ListBoxAFOEVObs->setEnabled(false);
    ui_->ListBoxAFOEVObs->setVisible(false);
    const int row = ui_->ListBoxAFOEVObs->currentRow();
    // The row indexes state_.observers rather than the widget, so it must also lie within that
    // table.
    if (row < 0 || row >= static_cast<int>(state_.observers.size())) return;
    // Each item holds the name in its first 30 characters and the code in 31-33.
    ui_->LabeledEditObservateur->setText(
        q(std::string(columns(state_.observers[static_cast<std::size_t>(row)], 31, 3))));
}

// Runs for typed text and for a code set by ListBoxAFOEVObsClick alike, so both end up in the
// settings.
void TForm1::LabeledEditObservateurChange() {
    state_.settings.RapportObsAFOEV = bytes(ui_->LabeledEditObservateur->text());
}

void TForm1::EditObsVSNetChange() {
    state_.settings.RapportObsVSNET = bytes(ui_->EditObsVSNet->text());
}

// The three boxes exclude one another, yet unlike radio buttons they may all be off: unticking one
// returns early and leaves the others alone.
void TForm1::CheckBoxInfClick() {
    if (!ui_->CheckBoxInf->isChecked()) return;
    ui_->CheckBoxSup->setChecked(false);
    ui_->CheckBoxInc->setChecked(false);
}

void TForm1::CheckBoxSupClick() {
    if (!ui_->CheckBoxSup->isChecked()) return;
    ui_->CheckBoxInf->setChecked(false);
    ui_->CheckBoxInc->setChecked(false);
}

void TForm1::CheckBoxIncClick() {
    if (!ui_->CheckBoxInc->isChecked()) return;
    ui_->CheckBoxInf->setChecked(false);
    ui_->CheckBoxSup->setChecked(false);
}

// Item 0 hides the second group; any other choice, including none (-1), shows it. Hiding does not
// clear it, so readEntry still reads its checked item.
void TForm1::RadioGroup1Click() {
    ui_->RadioGroup2->setVisible(radioIndex(ui_->RadioGroup1) != 0);
}

void TForm1::RadioGroup3Click() {
    // The VSNET line is offered for the first date type and also when none is checked, since -1 <=
    // 0; from item 1 on the button is disabled.
    ui_->SpeedButton2->setEnabled(radioIndex(ui_->RadioGroup3) <= 0);
}

void TForm1::ButtonVarSuivanteClick() {
    const std::optional<std::string> next =
        nextObject(bytes(ui_->LabeledEditVariablePublic->text()), state_.catalogue,
                   state_.supernovae, state_.novae);
    // Without a next object the current name stays in the edit.
    if (next) ui_->LabeledEditVariablePublic->setText(q(*next));
}

namespace {

// Shared last step of the publish commands: puts the name in the report's object field and
// switches to that sheet. An empty optional does neither, so the user stays on the current sheet.
void publish(TForm1& form, Ui::TForm1& ui, const std::optional<std::string>& name) {
    if (!name) return;
    ui.LabeledEditVariablePublic->setText(q(*name));
    form.showSheet(kReportSheet);
}

}  // namespace

void TForm1::Publiermesures1Click() {
    const int row = selectedRow(ui_->ListView1);
    // gcvsModel is created by setupGcvs, so it is tested before its rows are read.
    if (row < 0 || !gcvsModel || row >= gcvsModel->rowCount()) return;
    publish(*this, *ui_, publishedStar(gcvsModel->row(row), state_.catalogue));
}

// The supernova and novae rows are entries of their tables in the same order, so the name is
// taken whole from the entry rather than cut from the row's columns.
void TForm1::PubliermesureSNClick() {
    const int row = selectedRow(ui_->ListView2);
    if (row < 0) return;
    publish(*this, *ui_, publishedSupernova(state_.supernovae, row));
}

void TForm1::PublierMesureNovaClick() {
    const int row = selectedRow(ui_->ListView4);
    if (row < 0) return;
    publish(*this, *ui_, publishedNova(state_.novae, row));
}

void TForm1::ButtonPublierMesuresClick() {
    // Uses the star last recorded as current, for example by Voirdtails2Click, not a selected row.
    publish(*this, *ui_, publishedCurrentStar(state_.catalogue, state_.catalogue.CurrentStar));
}
