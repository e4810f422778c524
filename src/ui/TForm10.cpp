#include "ui/TForm10.h"

#include "ui_TForm10.h"

TForm10::TForm10(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm10>()), state_(state) {
    ui_->setupUi(this);
}

TForm10::~TForm10() = default;
