// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/zoom_window.h"

#include "ui/chart_picture_window.h"
#include "ui_zoom_window.h"

// Shows a picture file and its caption in a dialog, through showPictureWindow(), whose result goes
// back to the caller.
ZoomWindow::ZoomWindow(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ZoomWindow>()), state_(state) {
    ui_->setupUi(this);
}

// Defined here because unique_ptr needs the complete Ui::ZoomWindow to delete it.
ZoomWindow::~ZoomWindow() = default;

bool ZoomWindow::showPicture(const QString& file, const QString& caption) {
    return showPictureWindow(this, ui_->Image1, file, caption);
}
