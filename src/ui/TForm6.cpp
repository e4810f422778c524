/*
 * Builds the zoom dialog and hands each picture to showPictureWindow with its own image widget,
 * returning that result.
 */
#include "ui/TForm6.h"

#include "ui/TForm5.h"
#include "ui_TForm6.h"

TForm6::TForm6(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm6>()), state_(state) {
    ui_->setupUi(this);
}

TForm6::~TForm6() = default;

bool TForm6::showPicture(const QString& file, const QString& caption) {
    return showPictureWindow(this, ui_->Image1, file, caption);
}
