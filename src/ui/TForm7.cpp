/*
 * Builds the request dialog's widgets and keeps the shared state reference.
 */
#include "ui/TForm7.h"

#include "ui_TForm7.h"

TForm7::TForm7(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm7>()), state_(state) {
    ui_->setupUi(this);
}

TForm7::~TForm7() = default;
