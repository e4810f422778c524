/*
 * Builds the window's widgets from the form and holds the shared state.
 */
#include "ui/TForm9.h"

#include "ui_TForm9.h"

TForm9::TForm9(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm9>()), state_(state) {
    ui_->setupUi(this);
}

TForm9::~TForm9() = default;
