// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/configuration_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimeZone>

#include "app/configuration.h"
#include "app/language.h"
#include "app/site.h"
#include "catalogue/textutil.h"
#include "ui/disabled_while_running.h"
#include "ui/qt_text.h"
#include "ui/window_fit.h"
#include "ui_configuration_dialog.h"

using namespace taliven;

namespace {

// The control whose text a caption entry replaces.
QObject* captionTarget(QWidget* root, const CaptionText& c) {
    // A caption of kind Label sits in a separate QLabel named after the control with "_Label"
    // added: an entry X is looked up as X_Label. Other kinds carry their text on the control
    // itself. The result is null when the form has no such widget, and callers must check it.
    const QString name = QString::fromLatin1(c.objectName);
    if (c.kind == CaptionKind::Label) return root->findChild<QLabel*>(name + "_Label");
    return root->findChild<QWidget*>(name);
}

QString textOf(QObject* o) {
    // QAbstractButton covers push buttons, check boxes and radio buttons alike. An object of
    // another type yields an empty text.
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    return {};
}

// Handles the same three types as textOf, so a text read by one can be put back by the other; a
// new type must be added to both. Other objects are left alone.
void setTextOf(QObject* o, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
}

}  // namespace

ConfigurationDialog::ConfigurationDialog(AppState& state, Prompts& prompts, Downloader& download,
                                         std::function<void()> saveConfig, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::ConfigurationDialog>()),
      state_(state),
      prompts_(prompts),
      download_(download),
      saveConfig_(std::move(saveConfig)) {
    // Must come first: the code below finds the form's widgets through ui_ or by object name, and
    // they exist only after this call.
    ui_->setupUi(this);
    // Opened as tall as its fields want where the screen has room: they scroll only on a
    // small screen.
    fitOnFirstShow(this, [this] {
        QScrollArea* area = ui_->ScrollAreaTForm10;
        QLayout* fields = area->widget()->layout();
        const QMargins m = layout()->contentsMargins();
        // The width left to the fields: the dialog less its side margins and the scroll area's two
        // frame edges. With a width of 600, margins of 9 and a frame of 1, that is 600 - 18 - 2 =
        // 580.
        const int inner = width() - m.left() - m.right() - 2 * area->frameWidth();
        // Wrapped texts grow taller as the width shrinks, so a layout that depends on its width is
        // asked for its height at the real one.
        const int wanted = (fields->hasHeightForWidth() ? fields->heightForWidth(inner)
                                                        : fields->sizeHint().height()) +
                           2 * area->frameWidth();
        // The height of all but the scroll area, whose own modest hint is replaced by the wanted
        // height. With hints of 500 and 300, rest is 200; fields wanting 700 then give a dialog of
        // 900, and max keeps it from getting shorter than it is.
        const int rest = layout()->sizeHint().height() - area->sizeHint().height();
        return QSize(width(), std::max(height(), rest + wanted));
    });
    // Return in a field must not press a button: a dialog makes its push buttons auto-default,
    // and the first of them (a "..." browse button) would open its file chooser.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Keeps the form's own texts before applyCaptions can replace them; they are the source for
    // going back from English.
    for (const CaptionText& c : configEnglishCaptions())
        if (QObject* o = captionTarget(this, c)) designed_[o] = textOf(o);

    for (const ConfigField& f : configFields()) {
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(f.objectName));
        if (!edit) continue;
        // A pointer to a member of Settings, copied into the handler, so the same code serves each
        // field of the table.
        auto member = f.setting;
        // Typing only: showing a setting must not store it again, since a text that is not
        // UTF-8 would come back changed.
        connect(edit, &QLineEdit::textEdited, this, [this, member](const QString& text) {
            state_.settings.*member = text.toStdString();
        });
    }
    // Site fields are checked when the edit is left: a refused text is put back to the stored
    // value (before the message, so the message's focus change does not check it again).
    for (const SiteField& f : siteFields()) {
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(f.objectName));
        if (!edit) continue;
        // The handler holds a reference to f, so the table siteFields() returns must outlive this
        // dialog.
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit, &f] { siteFieldEdited(edit, f); });
    }
    {
        QStringList zones;
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
            zones << QString::fromUtf8(id);
        auto* completer = new QCompleter(zones, this);
        // Typing "europe/p" thus also offers Europe/Paris.
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        ui_->LabeledEditSiteFuseauHoraire->setCompleter(completer);
        // An empty field means the computer's zone, so its name shows in grey as long as nothing
        // is typed.
        ui_->LabeledEditSiteFuseauHoraire->setPlaceholderText(
            QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        connect(ui_->LabeledEditSiteFuseauHoraire, &QLineEdit::editingFinished, this,
                [this] { timeZoneEdited(); });
    }
    for (const BrowseButton& b : browseButtons()) {
        auto* button = findChild<QPushButton*>(QString::fromLatin1(b.objectName));
        // The handler keeps this pointer, not the text, so the table's names must stay valid as
        // long as the button; browse() uses the name to find the entry again.
        const char* name = b.objectName;
        if (button) connect(button, &QPushButton::clicked, this, [this, name] { browse(name); });
    }
    // For the check boxes and radio buttons, clicked is emitted on a user's action but not by
    // setChecked, so showSettings() can set them without writing back to the settings.
    connect(ui_->CheckBoxForceGEOS, &QCheckBox::clicked, this,
            [this] { forceSavedElementsToggled(); });
    connect(ui_->CheckBoxKeepGEOSData, &QCheckBox::clicked, this,
            [this] { keepSavedElementsToggled(); });
    connect(ui_->RadioButtonLangue1, &QRadioButton::clicked, this, [this] { chooseFrench(); });
    connect(ui_->RadioButtonLangue2, &QRadioButton::clicked, this, [this] { chooseEnglish(); });
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { saveConfiguration(); });
    // Closing undoes nothing: accepted changes went into state_.settings as they were made,
    // whether or not Button1 was pressed.
    connect(ui_->ButtonFermer, &QPushButton::clicked, this, [this] { close(); });
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { downloadCatalogue(); });
    connect(ui_->ButtonRecupVSX, &QPushButton::clicked, this, [this] { downloadVsx(); });
    connect(ui_->RadioButtonCatalogueGCVS, &QRadioButton::clicked, this,
            [this] { chooseCatalogue(false); });
    connect(ui_->RadioButtonCatalogueVSX, &QRadioButton::clicked, this,
            [this] { chooseCatalogue(true); });
    connect(ui_->ButtonMAJCodeUAI, &QPushButton::clicked, this,
            [this] { downloadObservatoryCodes(); });
}

ConfigurationDialog::~ConfigurationDialog() = default;

void ConfigurationDialog::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Refilling the fields then would wipe a site value still being typed.
    if (!event->spontaneous()) showSettings();
    QDialog::showEvent(event);
}

// Fills the form from the settings at each show made by the program. setText emits neither
// textEdited nor editingFinished, so no handler runs, and a table entry without a widget is
// skipped.
void ConfigurationDialog::showSettings() {
    const Settings& s = state_.settings;
    for (const ConfigField& f : configFields()) {
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(f.objectName)))
            edit->setText(q(s.*f.setting));
    }
    for (const SiteField& f : siteFields()) {
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(f.objectName)))
            edit->setText(q(s.*f.setting));
    }
    // The zone has its own handler and check, timeZoneEdited(), so it is filled apart from the
    // tables above.
    ui_->LabeledEditSiteFuseauHoraire->setText(q(s.SiteFuseauHoraire));
    ui_->LabeledEditSiteFuseauHoraire->setToolTip(
        isFrench(s.Langage)
            ? QStringLiteral("Nom IANA du fuseau du site (Europe/Paris) ; vide : celui de "
                             "l'ordinateur")
            : QStringLiteral("IANA name of the site's zone (Europe/Paris); empty: the computer's"));
    ui_->RadioButtonLangue1->setChecked(s.Langage == "FR");
    ui_->RadioButtonLangue2->setChecked(s.Langage == "EN");
    ui_->CheckBoxForceGEOS->setChecked(s.ForceGEOS);
    ui_->CheckBoxKeepGEOSData->setChecked(s.KeepGEOS);
    ui_->RadioButtonCatalogueGCVS->setChecked(!s.vsxChosen());
    ui_->RadioButtonCatalogueVSX->setChecked(s.vsxChosen());
    // Captions follow Langage as it stands at this show.
    applyCaptions();
}

// Records the choice alone; no catalogue is loaded or swapped here.
void ConfigurationDialog::chooseCatalogue(bool vsx) {
    state_.settings.Catalogue = vsx ? "VSX" : "GCVS";
}

void ConfigurationDialog::applyCaptions() {
    // Any value other than "EN" gets the form's own texts.
    const bool english = state_.settings.Langage == "EN";
    for (const CaptionText& c : configEnglishCaptions()) {
        QObject* o = captionTarget(this, c);
        if (!o) continue;
        // designed_ has an entry for each control reached here, since the constructor filled it
        // from the same table with the same lookup.
        setTextOf(o, english ? QString::fromUtf8(c.text) : designed_[o]);
    }
}

// Checks a site field when it is left, then either stores the text or restores the previous one.
// The settings never hold a text that siteFieldError refused here.
void ConfigurationDialog::siteFieldEdited(QLineEdit* edit, const SiteField& f) {
    Settings& s = state_.settings;
    const std::string text = edit->text().toStdString();
    // editingFinished also comes when a field is left untouched; without this test that would set
    // SiteSection. It also ends a second call after a refused text was put back.
    if (text == s.*f.setting) return;
    const std::string error = siteFieldError(f, text, isFrench(s.Langage));
    if (!error.empty()) {
        edit->setText(q(s.*f.setting));
        prompts_.inform(q(error));
        return;
    }
    // The check above sees the text as typed; trimming happens only on storing.
    s.*f.setting = trim(text);
    // Set only after a changed value is accepted, so a refused or untouched field leaves the flag
    // as it was.
    s.SiteSection = true;
}

void ConfigurationDialog::timeZoneEdited() {
    Settings& s = state_.settings;
    QLineEdit* edit = ui_->LabeledEditSiteFuseauHoraire;
    // Trimmed before anything else, so a field of blanks counts as empty and selects the
    // computer's zone.
    const QString text = edit->text().trimmed();
    if (text.toStdString() == s.SiteFuseauHoraire) return;
    const QByteArray id = text.toUtf8();
    // Empty is valid and skips the lookup; any other text must be a zone id that Qt knows on this
    // computer.
    if (!text.isEmpty() && !QTimeZone::isTimeZoneIdAvailable(id)) {
        // text is a copy taken earlier, so the message below still quotes the refused name after
        // the field is restored.
        edit->setText(q(s.SiteFuseauHoraire));
        prompts_.inform(isFrench(s.Langage)
                            ? QStringLiteral("Le fuseau horaire « %1 » est inconnu : donnez un nom "
                                             "comme Europe/Paris, ou rien pour celui de "
                                             "l'ordinateur.")
                                  .arg(text)
                            : QStringLiteral("The time zone \"%1\" is unknown: give a name such as "
                                             "Europe/Paris, or nothing for the computer's.")
                                  .arg(text));
        return;
    }
    s.SiteFuseauHoraire = text.toStdString();
    s.SiteSection = true;
}

void ConfigurationDialog::forceSavedElementsToggled() {
    state_.settings.ForceGEOS = ui_->CheckBoxForceGEOS->isChecked();
}

void ConfigurationDialog::keepSavedElementsToggled() {
    state_.settings.KeepGEOS = ui_->CheckBoxKeepGEOSData->isChecked();
}

// The language takes effect at the next start; nothing on screen changes now.
void ConfigurationDialog::chooseFrench() {
    state_.settings.Langage = "FR";
}
void ConfigurationDialog::chooseEnglish() {
    state_.settings.Langage = "EN";
}

void ConfigurationDialog::saveConfiguration() {
    // An empty std::function would throw when called; without a callback the button does nothing.
    if (saveConfig_) saveConfig_();
}

void ConfigurationDialog::browse(const char* buttonName) {
    {
        QStringList zones;
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
            zones << QString::fromUtf8(id);
        auto* completer = new QCompleter(zones, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        ui_->LabeledEditSiteFuseauHoraire->setCompleter(completer);
        ui_->LabeledEditSiteFuseauHoraire->setPlaceholderText(
            QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        connect(ui_->LabeledEditSiteFuseauHoraire, &QLineEdit::editingFinished, this,
                [this] { timeZoneEdited(); });
    }
    for (const BrowseButton& b : browseButtons()) {
        // Wrapping one side in string_view compares the characters; two plain char pointers would
        // compare addresses.
        if (std::string_view(b.objectName) != buttonName) continue;
        auto* field = findChild<QLineEdit*>(QString::fromLatin1(b.field));
        if (!field) return;
        const QString title = q(browseTitle(b, state_.settings.Langage));
        QString chosen;
        if (b.directory)
            chosen = prompts_.directory(title, field->text());
        else if (std::string_view(b.field) == "LabeledEditRapportAFOEV" ||
                 std::string_view(b.field) == "LabeledEditRapportAAVSO")
            chosen = prompts_.saveFile(title);  // a report file is created by its first line
        else
            chosen = prompts_.openFile(title);
        // An empty answer means the chooser was cancelled: field and setting both stay as they
        // were.
        if (chosen.isEmpty()) return;
        // setText does not emit textEdited, so the constructor's handler does not store this path;
        // the loop below must do it.
        field->setText(chosen);
        for (const ConfigField& f : configFields())
            if (std::string_view(f.objectName) == b.field)
                state_.settings.*f.setting = chosen.toStdString();
        return;
    }
}

void ConfigurationDialog::downloadVsx() {
    // A local object on purpose: it lives until the method returns, so it spans both the download
    // and the message after it.
    DisabledWhileRunning busy(ui_->ButtonRecupVSX);
    // The number of stars held is passed only when VSX is the catalogue in use; otherwise 0 goes
    // in its place.
    const VsxFetch f = fetchVsxCatalogue(download_, state_.settings.URLVSX, state_.settings.FicVSX,
                                         state_.vsxInUse ? state_.vsx.size() : 0);
    prompts_.inform(q(vsxFetchMessage(f, state_.messages, state_.settings.Langage)));
}

void ConfigurationDialog::downloadCatalogue() {
    DisabledWhileRunning busy(ui_->Button2);
    // The settings hold the fields' texts as typed, and the untouched ones byte for byte.
    const CatalogueFetch f =
        fetchCatalogue(download_, state_.settings.URLGCVS, state_.settings.FicGCVS,
                       state_.catalogue.CatalogueCount());
    prompts_.inform(q(catalogueFetchMessage(f, state_.messages, state_.settings.Langage)));
}

void ConfigurationDialog::downloadObservatoryCodes() {
    DisabledWhileRunning busy(ui_->ButtonMAJCodeUAI);
    const bool ok = fetchObservatoryCodes(download_, state_.settings.URLMPC);
    // The outcome is told in both cases; ok selects the message.
    prompts_.inform(q(obsCodesFetchMessage(ok, state_.settings.Langage)));
}
