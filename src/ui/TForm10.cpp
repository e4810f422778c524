/*
 * Keeps the configuration dialog as a live view of the shared settings. Showing it copies the
 * settings into the widgets, and each later edit or click writes its setting straight back, so
 * there is nothing to apply or cancel. Fields, browse buttons and captions come from tables and
 * are found by object name, which is why setupUi has to run before the constructor's lookups.
 * Browsing only sets an edit's text and relies on the change handler to store it. Writing the
 * settings out is left to the callback given at construction.
 */
#include "ui/TForm10.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "app/configuration.h"
#include "ui/disabledwhilerunning.h"
#include "ui_TForm10.h"

using namespace taliven;

namespace {

QString q(const std::string& s) {
    return QString::fromUtf8(s);
}

// The control whose text a caption entry replaces.
QObject* captionTarget(QWidget* root, const CaptionText& c) {
    const QString name = QString::fromLatin1(c.objectName);
    // The text of a Label entry sits on a separate widget: "LabeledEdit5", for example, leads to
    // "LabeledEdit5_Label".
    if (c.kind == CaptionKind::Label) return root->findChild<QLabel*>(name + "_Label");
    return root->findChild<QWidget*>(name);
}

QString textOf(QObject* o) {
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    return {};
}

void setTextOf(QObject* o, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
}

}  // namespace

TForm10::TForm10(AppState& state, Prompts& prompts, Downloader& download,
                 std::function<void()> saveConfig, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TForm10>()),
      state_(state),
      prompts_(prompts),
      download_(download),
      saveConfig_(std::move(saveConfig)) {
    ui_->setupUi(this);
    // The designed texts have to be captured here, before applyCaptions can overwrite them with
    // English; afterwards they could not be read back from the widgets.
    for (const CaptionText& c : configEnglishCaptions())
        if (QObject* o = captionTarget(this, c)) designed_[o] = textOf(o);

    for (const ConfigField& f : configFields()) {
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(f.objectName));
        if (!edit) continue;
        // The member pointer is copied so that the handler does not depend on the loop's reference
        // to the table entry.
        auto member = f.setting;
        connect(edit, &QLineEdit::textChanged, this, [this, member](const QString& text) {
            state_.settings.*member = text.toStdString();
        });
    }
    for (const BrowseButton& b : browseButtons()) {
        auto* button = findChild<QPushButton*>(QString::fromLatin1(b.objectName));
        // Only the pointer is captured, so the table's string has to live as long as the
        // connection.
        const char* name = b.objectName;
        if (button) connect(button, &QPushButton::clicked, this, [this, name] { browse(name); });
    }
    // These use clicked, which setChecked does not emit, so filling the boxes in FormShow does not
    // run the handlers.
    connect(ui_->CheckBoxForceGEOS, &QCheckBox::clicked, this,
            [this] { CheckBoxForceGEOSClick(); });
    connect(ui_->CheckBoxKeepGEOSData, &QCheckBox::clicked, this,
            [this] { CheckBoxKeepGEOSDataClick(); });
    connect(ui_->RadioButtonLangue1, &QRadioButton::clicked, this,
            [this] { RadioButtonLangue1Click(); });
    connect(ui_->RadioButtonLangue2, &QRadioButton::clicked, this,
            [this] { RadioButtonLangue2Click(); });
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(ui_->ButtonMAJCodeUAI, &QPushButton::clicked, this,
            [this] { ButtonMAJCodeUAIClick(); });
}

TForm10::~TForm10() = default;

void TForm10::showEvent(QShowEvent* event) {
    // A spontaneous show event comes from the window system, for instance on restoring a minimised
    // window; only a show made by the program reloads the widgets.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TForm10::FormShow() {
    const Settings& s = state_.settings;
    for (const ConfigField& f : configFields()) {
        // A text that differs from the edit's fires textChanged, which writes the same value back
        // to the setting it came from.
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(f.objectName)))
            edit->setText(q(s.*f.setting));
    }
    ui_->RadioButtonLangue1->setChecked(s.Langage == "FR");
    ui_->RadioButtonLangue2->setChecked(s.Langage == "EN");
    ui_->CheckBoxForceGEOS->setChecked(s.ForceGEOS);
    ui_->CheckBoxKeepGEOSData->setChecked(s.KeepGEOS);
    applyCaptions();
}

// Runs from FormShow, so the captions follow the language setting as it stands each time the
// dialog is shown.
void TForm10::applyCaptions() {
    const bool english = state_.settings.Langage == "EN";
    for (const CaptionText& c : configEnglishCaptions()) {
        QObject* o = captionTarget(this, c);
        if (!o) continue;
        // The keys come from the same table walk as in the constructor, so the designed text of
        // each target is already stored.
        setTextOf(o, english ? QString::fromUtf8(c.text) : designed_[o]);
    }
}

void TForm10::CheckBoxForceGEOSClick() {
    state_.settings.ForceGEOS = ui_->CheckBoxForceGEOS->isChecked();
}

void TForm10::CheckBoxKeepGEOSDataClick() {
    state_.settings.KeepGEOS = ui_->CheckBoxKeepGEOSData->isChecked();
}

// The language takes effect at the next start; nothing on screen changes now.
void TForm10::RadioButtonLangue1Click() {
    state_.settings.Langage = "FR";
}
void TForm10::RadioButtonLangue2Click() {
    state_.settings.Langage = "EN";
}

void TForm10::Button1Click() {
    // Calling an empty std::function would throw, so a dialog built without a callback ignores the
    // button.
    if (saveConfig_) saveConfig_();
}

void TForm10::browse(const char* buttonName) {
    for (const BrowseButton& b : browseButtons()) {
        // The string_view makes this compare the characters; two plain char pointers would compare
        // addresses.
        if (std::string_view(b.objectName) != buttonName) continue;
        auto* field = findChild<QLineEdit*>(QString::fromLatin1(b.field));
        if (!field) return;
        const QString title = q(browseTitle(b, state_.settings.Langage));
        QString chosen;
        if (b.directory)
            chosen = prompts_.directory(title, field->text());
        else if (std::string_view(b.field) == "LabeledEditRapportAFOEV")
            chosen = prompts_.saveFile(title);  // the report file is created by its first line
        else
            chosen = prompts_.openFile(title);
        // An empty result leaves the previous path in place.
        if (!chosen.isEmpty()) field->setText(chosen);  // the field's change handler stores it
        return;
    }
}

void TForm10::Button2Click() {
    // The guard object lives to the end of the function, so it also spans the message below.
    DisabledWhileRunning busy(ui_->Button2);
    // Both arguments are taken from the edits as they stand, and the result only selects the
    // message.
    const bool ok = fetchCatalogue(download_, ui_->LabeledEdit5->text().toStdString(),
                                   ui_->LabeledEdit1->text().toStdString());
    prompts_.inform(q(catalogueFetchMessage(ok, state_.settings.Langage)));
}

void TForm10::ButtonMAJCodeUAIClick() {
    DisabledWhileRunning busy(ui_->ButtonMAJCodeUAI);
    const bool ok = fetchObservatoryCodes(download_, state_.settings.URLMPC);
    prompts_.inform(q(obsCodesFetchMessage(ok, state_.settings.Langage)));
}
