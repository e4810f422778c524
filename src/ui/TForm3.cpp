/*
 * Shows measure lines handed over by a caller, converting each with fileText and joining them into
 * one plain text. The window is built once, and each showMeasures call replaces its content before
 * bringing it up.
 */
#include "ui/TForm3.h"

#include <QFontDatabase>

#include "ui/filetext.h"
#include "ui_TForm3.h"

TForm3::TForm3(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm3>()), state_(state) {
    ui_->setupUi(this);
    ui_->Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(ui_->ButtonFermer, &QPushButton::clicked, this, [this] { ButtonFermerClick(); });
    FormCreate();
}

TForm3::~TForm3() = default;

void TForm3::FormCreate() {
    // Any other language keeps the captions set in the form.
    if (state_.settings.Langage == "EN") {
        ui_->ButtonFermer->setText(QStringLiteral("Close"));
        setWindowTitle(QStringLiteral("AFOEV Data"));
    }
}

void TForm3::showMeasures(const std::string& title, const std::vector<std::string>& lines) {
    ui_->Label1->setText(fileText(title));
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) text.push_back(fileText(line));
    ui_->Memo1->setPlainText(text.join(QLatin1Char('\n')));
    show();
    // A window already open may lie behind others.
    raise();
}

void TForm3::ButtonFermerClick() {
    hide();
}
