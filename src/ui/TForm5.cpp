/*
 * Builds the dialog's widgets and keeps a reference to the application state.
 */
#include "ui/TForm5.h"

#include "ui_TForm5.h"

TForm5::TForm5(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm5>()), state_(state) {
    ui_->setupUi(this);
}

TForm5::~TForm5() = default;
