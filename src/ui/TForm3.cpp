#include "ui/TForm3.h"

#include "ui_TForm3.h"

TForm3::TForm3(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm3>()), state_(state) {
    ui_->setupUi(this);
}

TForm3::~TForm3() = default;
