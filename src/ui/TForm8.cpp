#include "ui/TForm8.h"

#include "ui_TForm8.h"

TForm8::TForm8(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm8>()), state_(state) {
    ui_->setupUi(this);
}

TForm8::~TForm8() = default;
