// SPDX-License-Identifier: GPL-3.0-or-later
// The report sheet: observation entry, the AFOEV, VSNET and AAVSO lines, the report files, the
// observer list; and the commands that carry an object from the lists to the sheet.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeView>
#include <functional>
#include <optional>

#include "app/language.h"
#include "app/status_texts.h"
#include "catalogue/textutil.h"
#include "reports/aavso_report.h"
#include "reports/afoev_line.h"
#include "reports/next_object.h"
#include "reports/vsnet_line.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/row_list_model.h"
#include "ui_main_window.h"
#include "ui_novae_sheet.h"
#include "ui_report_sheet.h"
#include "ui_supernovae_sheet.h"
#include "ui_variable_sheet.h"

using namespace taliven;

namespace {

constexpr int kReportSheet = 6;

std::string bytes(const QString& s) {
    return s.toUtf8().toStdString();
}

// A line edit has no double-click signal; this filter turns the event into a call.
class DoubleClickFilter : public QObject {
  public:
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), onDoubleClick_(std::move(onDoubleClick)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) onDoubleClick_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onDoubleClick_;
};

// Typing into a masked field of digit groups (the time hh:mm:ss, the magnitude dd.dd) as an
// observer types: a separator typed after one digit of a group moves that digit to the right of
// its group ("9" then ":" gives "09:", "8" then "." gives " 8."), where the mask alone keeps it in
// the group's first column and leaves a blank after it ("9_:", "8 ."). `alternatives` are typed
// characters taken for the separator (the decimal comma). Leaving the field or pressing Return
// shows the text as `read` reads it ("09:05:3_" as "09:05:03"). Qt's masks take neither a blank
// in a setText text nor a text with a blank as finished, hence the work here.
class GroupTyping : public QObject {
  public:
    using Reader = std::function<std::optional<std::string>(std::string_view)>;
    GroupTyping(QLineEdit* edit, QChar separator, QChar pad, QString alternatives, Reader read)
        : QObject(edit),
          separator_(separator),
          pad_(pad),
          alternatives_(std::move(alternatives)),
          read_(std::move(read)) {
        edit->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusOut) {
            showRead(edit);
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            showRead(edit);
            return false;
        }
        const QString typed = key->text();
        if (typed.size() != 1 || (typed[0] != separator_ && !alternatives_.contains(typed[0])))
            return false;
        if (edit->hasSelectedText()) return false;
        QString shown = edit->displayText();
        const int cursor = edit->cursorPosition();
        const int next = shown.indexOf(separator_, cursor);
        if (next < 0) return true;  // no group follows: nothing to do, as the mask does
        const int start = cursor == 0 ? 0 : shown.lastIndexOf(separator_, cursor - 1) + 1;
        QString digits;
        for (int i = start; i < next; ++i)
            if (shown[i].isDigit()) digits += shown[i];
        // Right after a separator the mask has already moved on (a full group was typed).
        if (digits.isEmpty() && start == cursor && cursor > 0) return true;
        shown.replace(start, next - start, QString(next - start - digits.size(), pad_) + digits);
        setShown(edit, shown, next + 1);
        return true;
    }

  private:
    void showRead(QLineEdit* edit) const {
        const std::optional<std::string> read = read_(bytes(edit->displayText()));
        if (read && q(*read) != edit->displayText())
            setShown(edit, q(*read), edit->cursorPosition());
    }

    // Writes the digits of `shown` at their positions, blanks elsewhere.
    static void setShown(QLineEdit* edit, const QString& shown, int cursor) {
        edit->clear();
        for (int i = 0; i < shown.size(); ++i) {
            if (!shown[i].isDigit()) continue;
            edit->setCursorPosition(i);
            edit->insert(QString(shown[i]));
        }
        edit->setCursorPosition(cursor);
    }

    QChar separator_, pad_;
    QString alternatives_;
    Reader read_;
};

// The radio buttons of a radio group are "<group>_Item0", "<group>_Item1"...; the index of the
// checked one, -1 when none is.
QList<QRadioButton*> radioItems(QGroupBox* group) {
    QList<QRadioButton*> items;
    const QString prefix = group->objectName() + QStringLiteral("_Item");
    for (int i = 0;; ++i) {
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

// The commands of the other sheets and of the lists' menus that carry an object to this one.
void MainWindow::setupReport() {
    auto on = [this](auto* sender, auto signal, void (MainWindow::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { guard([this, handler] { (this->*handler)(); }); });
    };
    on(ui_->Publiermesures1, &QAction::triggered, &MainWindow::reportSelectedStar);
    on(ui_->PubliermesureSN, &QAction::triggered, &MainWindow::reportSupernova);
    on(ui_->PublierMesureNova, &QAction::triggered, &MainWindow::reportNova);
}

// The sheet's own controls, once built.
void MainWindow::wireReportSheet() {
    auto on = [this](auto* sender, auto signal, void (MainWindow::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { guard([this, handler] { (this->*handler)(); }); });
    };
    on(report().SpeedButton1, &QPushButton::clicked, &MainWindow::showAfoevLine);
    on(report().SpeedButton2, &QPushButton::clicked, &MainWindow::showVsnetLine);
    on(report().SpeedButton3, &QPushButton::clicked, &MainWindow::showJulianDate);
    on(report().BitBtnAjoutMesureAFOEV, &QPushButton::clicked, &MainWindow::appendAfoevLine);
    on(report().BitBtnEffacerMesureAFOEV, &QPushButton::clicked, &MainWindow::clearAfoevLine);
    on(report().BitBtnEffacerMesureVSNet, &QPushButton::clicked, &MainWindow::clearVsnetLine);
    on(report().ListBoxAFOEVObs, &QListWidget::itemClicked, &MainWindow::pickObserver);
    on(report().LabeledEditObservateur, &QLineEdit::textChanged, &MainWindow::afoevObserverChanged);
    on(report().EditObsVSNet, &QLineEdit::textChanged, &MainWindow::vsnetObserverChanged);
    on(report().CheckBoxInf, &QCheckBox::clicked, &MainWindow::fainterThanToggled);
    on(report().CheckBoxSup, &QCheckBox::clicked, &MainWindow::brighterThanToggled);
    on(report().CheckBoxInc, &QCheckBox::clicked, &MainWindow::uncertainToggled);
    on(report().ButtonVarSuivante, &QPushButton::clicked, &MainWindow::showNextObject);
    on(report().SpeedButtonAAVSO, &QPushButton::clicked, &MainWindow::showAavsoLine);
    on(report().BitBtnAjoutMesureAAVSO, &QPushButton::clicked, &MainWindow::appendAavsoLine);
    on(report().BitBtnEffacerMesureAAVSO, &QPushButton::clicked, &MainWindow::clearAavsoLine);
    on(report().EditObsAAVSO, &QLineEdit::textChanged, &MainWindow::aavsoObserverChanged);

    // A radio group's click is a change of its checked item.
    for (QRadioButton* b : radioItems(report().RadioGroup1))
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) guard([this] { reportModeChanged(); });
        });
    for (QRadioButton* b : radioItems(report().RadioGroup3))
        connect(b, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) guard([this] { dateTypeChanged(); });
        });

    // The delimiters a new AAVSO file may take, named as its "#DELIM=" line declares them.
    for (const AavsoDelimiter& d : kAavsoDelimiters)
        report().ComboDelimAAVSO->addItem(q(std::string(d.declared)));
    report().ComboDelimAAVSO->setCurrentIndex(0);

    report().ListBoxAFOEVObs->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The time and the magnitude are typed as they are said, and shown as they are read once
    // typed ("9:5:3" as 09:05:03, "8.5" as " 8.50").
    new GroupTyping(report().MaskEditHeure, QLatin1Char(':'), QLatin1Char('0'), {},
                    [](std::string_view shown) -> std::optional<std::string> {
                        const std::optional<TimeOfDay> t = readTimeText(shown);
                        if (!t) return std::nullopt;
                        return timeText(*t);
                    });
    new GroupTyping(report().MaskEditMagnitude, QLatin1Char('.'), QLatin1Char(' '),
                    QStringLiteral(","), magnitudeFieldText);
    report().LabeledEditObservateur->installEventFilter(new DoubleClickFilter(
        report().LabeledEditObservateur, [this] { guard([this] { showObserverList(); }); }));

    reportModeChanged();
    dateTypeChanged();
}

namespace {

ObservationEntry readEntry(Ui::ReportSheet& ui) {
    ObservationEntry e;
    e.objectName = bytes(ui.LabeledEditVariablePublic->text());
    e.dateType = radioIndex(ui.RadioGroup3);
    e.year = ui.SpinEdit3->value();
    e.month = ui.SpinEdit4->value();
    e.day = ui.SpinEdit5->value();
    // The displayed texts keep every position of the masks (a blank shows as the mask's blank
    // character); the plain text drops blank positions and would shift the columns. Read as
    // typed, they are passed on in the fields' own form ("09:05:03", " 8.50") for every line.
    const std::string time = bytes(ui.MaskEditHeure->displayText());
    const std::optional<TimeOfDay> t = readTimeText(time);
    e.timeText = t ? timeText(*t) : time;
    const std::string magnitude = bytes(ui.MaskEditMagnitude->displayText());
    e.magnitudeText = magnitudeFieldText(magnitude).value_or(magnitude);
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

void MainWindow::showReportSheet() {
    dateTypeChanged();
    report().LabeledEditObservateur->setText(q(state_.settings.RapportObsAFOEV));
    report().EditObsVSNet->setText(q(state_.settings.RapportObsVSNET));
    report().EditObsAAVSO->setText(q(state_.settings.RapportObsAAVSO));
}

void MainWindow::showAfoevLine() {
    const LineResult r = buildAfoevLine(readEntry(report()));
    if (r.error != LineError::None) {
        prompts_.inform(q(lineErrorText(r.error, isFrench(state_.settings.Langage), false)));
        return;
    }
    report().LabeledEditPublicAFOEV->setText(q(r.line));
}

void MainWindow::showVsnetLine() {
    const LineResult r = buildVsnetLine(readEntry(report()));
    if (r.error != LineError::None) {
        prompts_.inform(q(lineErrorText(r.error, isFrench(state_.settings.Langage), true)));
        return;
    }
    report().LabeledEditPublicVSNET->setText(q(r.line));
}

void MainWindow::showJulianDate() {
    const std::optional<std::string> julian = civilToJulianText(
        report().SpinEdit3->value(), report().SpinEdit4->value(), report().SpinEdit5->value(),
        bytes(report().MaskEditHeure->displayText()));
    if (!julian) {
        prompts_.inform(
            q(lineErrorText(LineError::NoTime, isFrench(state_.settings.Langage), false)));
        return;
    }
    report().MaskEdit2->setText(q(*julian));
}

void MainWindow::appendAfoevLine() {
    appendReportLine(state_.settings.RapportAFOEVFichier,
                     bytes(report().LabeledEditPublicAFOEV->text()));
    statusBar()->showMessage(q(reportLineAddedText("AFOEV", state_.settings.RapportAFOEVFichier,
                                                   isFrench(state_.settings.Langage))));
}

void MainWindow::clearAfoevLine() {
    report().LabeledEditPublicAFOEV->clear();
}

void MainWindow::clearVsnetLine() {
    report().LabeledEditPublicVSNET->clear();
}

void MainWindow::showObserverList() {
    report().ListBoxAFOEVObs->setVisible(true);
    report().ListBoxAFOEVObs->setEnabled(true);
}

void MainWindow::pickObserver() {
    report().ListBoxAFOEVObs->setEnabled(false);
    report().ListBoxAFOEVObs->setVisible(false);
    const int row = report().ListBoxAFOEVObs->currentRow();
    if (row < 0 || row >= static_cast<int>(state_.observers.size())) return;
    // Each item holds the name in its first 30 characters and the code in 31-33.
    report().LabeledEditObservateur->setText(
        q(std::string(columns(state_.observers[static_cast<std::size_t>(row)], 31, 3))));
}

void MainWindow::afoevObserverChanged() {
    state_.settings.RapportObsAFOEV = bytes(report().LabeledEditObservateur->text());
}

void MainWindow::vsnetObserverChanged() {
    state_.settings.RapportObsVSNET = bytes(report().EditObsVSNet->text());
}

void MainWindow::fainterThanToggled() {
    if (!report().CheckBoxInf->isChecked()) return;
    report().CheckBoxSup->setChecked(false);
    report().CheckBoxInc->setChecked(false);
}

void MainWindow::brighterThanToggled() {
    if (!report().CheckBoxSup->isChecked()) return;
    report().CheckBoxInf->setChecked(false);
    report().CheckBoxInc->setChecked(false);
}

void MainWindow::uncertainToggled() {
    if (!report().CheckBoxInc->isChecked()) return;
    report().CheckBoxInf->setChecked(false);
    report().CheckBoxSup->setChecked(false);
}

void MainWindow::reportModeChanged() {
    report().RadioGroup2->setVisible(radioIndex(report().RadioGroup1) != 0);
    showAavsoFieldsOfMode();
}

namespace {

AavsoFields readAavsoFields(Ui::ReportSheet& ui) {
    AavsoFields f;
    f.observerCode = bytes(ui.EditObsAAVSO->text());
    f.compStar = bytes(ui.LabeledEditCompStarID->text());
    f.compMag = bytes(ui.LabeledEditCompStarMag->text());
    f.checkStar = bytes(ui.LabeledEditCheckStarID->text());
    f.checkMag = bytes(ui.LabeledEditCheckStarMag->text());
    f.magError = bytes(ui.LabeledEditErrorMag->text());
    f.airmass = bytes(ui.LabeledEditAirmass->text());
    f.group = bytes(ui.LabeledEditGroupID->text());
    f.chart = bytes(ui.LabeledEditChartID->text());
    f.commentCodes = bytes(ui.LabeledEditCommentCodes->text());
    f.notes = bytes(ui.LabeledEditNote->text());
    f.transformed = ui.CheckBoxTransformed->isChecked();
    f.magnitudeType = bytes(ui.ComboMTYPE->currentText());
    return f;
}

char newFileDelimiter(Ui::ReportSheet& ui) {
    const int i = ui.ComboDelimAAVSO->currentIndex();
    return i >= 0 && i < static_cast<int>(kAavsoDelimiters.size())
               ? kAavsoDelimiters[static_cast<std::size_t>(i)].character
               : kAavsoDelimiter;
}

}  // namespace

void MainWindow::showAavsoLine() {
    // The line as the report file will take it: with its delimiter, or the one chosen for a new
    // file.
    const std::string& path = state_.settings.RapportAAVSOFichier;
    char delimiter = newFileDelimiter(report());
    if (std::optional<std::string> existing = readFile(path)) {
        const AavsoFileState st = readAavsoFile(*existing);
        if (!st.empty && st.delimiter) delimiter = st.delimiter;
    }
    const AavsoResult r = buildAavsoLine(readEntry(report()), readAavsoFields(report()), delimiter);
    if (r.error != AavsoError::None) {
        prompts_.inform(q(aavsoErrorText(r, isFrench(state_.settings.Langage),
                                         state_.settings.RapportAAVSOFichier)));
        return;
    }
    report().MemoAAVSO->setPlainText(q(r.line));
}

void MainWindow::appendAavsoLine() {
    const std::string& path = state_.settings.RapportAAVSOFichier;
    const bool french = isFrench(state_.settings.Langage);
    AavsoAddOptions options;
    options.newFileDelimiter = newFileDelimiter(report());
    AavsoResult r = addAavsoObservation(path, readEntry(report()), readAavsoFields(report()),
                                        kSoftware, options);
    // The same line as the file's last one: added again only when the user says so.
    if (r.error == AavsoError::RepeatsLastLine) {
        if (!prompts_.confirm(q(aavsoErrorText(r, french, path)))) return;
        options.allowRepeat = true;
        r = addAavsoObservation(path, readEntry(report()), readAavsoFields(report()), kSoftware,
                                options);
    }
    if (r.error != AavsoError::None) {
        prompts_.inform(q(aavsoErrorText(r, french, path)));
        return;
    }
    report().MemoAAVSO->setPlainText(q(r.line));
    statusBar()->showMessage(q(reportLineAddedText("AAVSO", path, french)));
}

void MainWindow::clearAavsoLine() {
    report().MemoAAVSO->clear();
}

void MainWindow::aavsoObserverChanged() {
    state_.settings.RapportObsAAVSO = bytes(report().EditObsAAVSO->text());
}

// The Visual format has comment codes, COMP1 and COMP2; the Extended format the magnitudes of
// the comparison and check stars, the error, the airmass and the group. The fields the mode's
// format does not carry are disabled.
void MainWindow::showAavsoFieldsOfMode() {
    const bool ccd = radioIndex(report().RadioGroup1) > 0;
    for (QLineEdit* e : {report().LabeledEditErrorMag, report().LabeledEditCompStarMag,
                         report().LabeledEditCheckStarMag, report().LabeledEditAirmass,
                         report().LabeledEditGroupID})
        e->setEnabled(ccd);
    report().CheckBoxTransformed->setEnabled(ccd);
    report().ComboMTYPE->setEnabled(ccd);
    report().LabeledEditCommentCodes->setEnabled(!ccd);
}

void MainWindow::dateTypeChanged() {
    report().SpeedButton2->setEnabled(radioIndex(report().RadioGroup3) <= 0);
}

void MainWindow::showNextObject() {
    const std::optional<std::string> next =
        nextObject(bytes(report().LabeledEditVariablePublic->text()), state_.catalogue,
                   state_.supernovae, state_.novae);
    if (next) report().LabeledEditVariablePublic->setText(q(*next));
}

namespace {

void publish(MainWindow& form, Ui::ReportSheet& ui, const std::optional<std::string>& name) {
    if (!name) return;
    ui.LabeledEditVariablePublic->setText(q(*name));
    form.showSheet(kReportSheet);
}

}  // namespace

void MainWindow::reportSelectedStar() {
    const int n = selectedListStar();
    if (n == 0) return;
    publish(*this, report(), publishedCurrentStar(state_.catalogue, n));
}

// The supernova and novae rows are entries of their tables in the same order, so the name is
// taken whole from the entry rather than cut from the row's columns.
void MainWindow::reportSupernova() {
    const int row = selectedRow(supernovae().ListView2);
    if (row < 0) return;
    publish(*this, report(), publishedSupernova(state_.supernovae, row));
}

void MainWindow::reportNova() {
    const int row = selectedRow(novae().ListView4);
    if (row < 0) return;
    publish(*this, report(), publishedNova(state_.novae, row));
}

void MainWindow::reportStar() {
    publish(*this, report(), publishedCurrentStar(state_.catalogue, state_.catalogue.CurrentStar));
}
