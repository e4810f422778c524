// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/afoev_measures_window.h"

#include <QFontDatabase>

#include "ui/file_text.h"
#include "ui/window_fit.h"
#include "ui_afoev_measures_window.h"

AfoevMeasuresWindow::AfoevMeasuresWindow(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AfoevMeasuresWindow>()), state_(state) {
    // Comes first: the steps below use the widgets it creates.
    ui_->setupUi(this);
    fitOnFirstShow(this);
    ui_->Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(ui_->ButtonFermer, &QPushButton::clicked, this, [this] { closeWindow(); });
    applyLanguage();
}

// Defaulted here, where the Ui class is a complete type, as its unique_ptr needs to delete it.
AfoevMeasuresWindow::~AfoevMeasuresWindow() = default;

void AfoevMeasuresWindow::applyLanguage() {
    // Captions change on exactly "EN"; another value leaves the form's own texts.
    if (state_.settings.Langage == "EN") {
        ui_->ButtonFermer->setText(QStringLiteral("Close"));
        setWindowTitle(QStringLiteral("AFOEV Data"));
    }
}

void AfoevMeasuresWindow::showMeasures(const std::string& title,
                                       const std::vector<std::string>& lines) {
    ui_->Label1->setText(fileText(title));
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) text.push_back(fileText(line));
    // Set as plain text, so a "<" in a measure line is shown and not read as markup.
    ui_->Memo1->setPlainText(text.join(QLatin1Char('\n')));
    show();
    // If the window was already open behind another, show() alone would leave it there.
    raise();
}

void AfoevMeasuresWindow::closeWindow() {
    hide();
}
