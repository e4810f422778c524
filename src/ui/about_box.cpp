// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_box.h"

#include <QPushButton>

#include "app/about.h"
#include "app/language.h"
#include "app/status_texts.h"
#include "ui/window_fit.h"
#include "ui_about_box.h"

using namespace taliven;

AboutBox::AboutBox(AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutBox>()), state_(state) {
    ui_->setupUi(this);
    fitOnFirstShow(this);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    fillTexts();
}

AboutBox::~AboutBox() = default;

// Created after the main window has applied the language, so the setting is the one in effect.
void AboutBox::fillTexts() {
    const bool fr = isFrench(state_.settings.Langage);
    setWindowTitle(QString::fromUtf8(fr ? kAboutTitleFR : kAboutTitleEN));
    ui_->Label1->setText(QString::fromUtf8(kVersionLine));
    ui_->Memo1->setPlainText(QString::fromUtf8(fr ? kLicenceFR : kLicenceEN));
    // The credit, and the catalogue in use by its edition.
    ui_->Label2->setText(
        QString::fromUtf8(std::string(fr ? kCreditFR : kCreditEN) + "\n" +
                          (state_.vsxInUse ? vsxCreditText(state_.vsx.size(), fr)
                                           : catalogueCreditText(state_.catalogueEdition,
                                                                 state_.catalogue.CatalogueCount(),
                                                                 state_.sampleCatalogue, fr))));
}
