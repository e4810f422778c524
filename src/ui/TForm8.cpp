#include "ui/TForm8.h"

#include <QPushButton>

#include "app/about.h"
#include "app/language.h"
#include "ui_TForm8.h"

using namespace taliven;

TForm8::TForm8(AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm8>()), state_(state) {
    ui_->setupUi(this);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    FormCreate();
}

TForm8::~TForm8() = default;

// Created after the main window has applied the language, so the setting is the one in effect.
void TForm8::FormCreate() {
    const bool fr = isFrench(state_.settings.Langage);
    setWindowTitle(QString::fromUtf8(fr ? kAboutTitleFR : kAboutTitleEN));
    ui_->Label1->setText(QString::fromUtf8(kVersionLine));
    ui_->Memo1->setPlainText(QString::fromUtf8(fr ? kLicenceFR : kLicenceEN));
    ui_->Label2->setText(QString::fromUtf8(fr ? kCreditFR : kCreditEN));
}
