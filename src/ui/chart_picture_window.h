// SPDX-License-Identifier: GPL-3.0-or-later
// The chart image window: one picture, the window sized to it, the object's name as caption.
// It shows the supernova field charts and the reference images of host galaxies.
#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

class QLabel;
namespace Ui {
class ChartPictureWindow;
}

// Loads `file` into `picture`, sizes the picture (and so the window, whose layout follows its
// content) to the picture, sets the caption and shows the window without making it modal.
// False, the window left as it was, when the file cannot be read as a PNG or JPEG picture.
bool showPictureWindow(QDialog* window, QLabel* picture, const QString& file,
                       const QString& caption);

class ChartPictureWindow : public QDialog {
    Q_OBJECT

  public:
    explicit ChartPictureWindow(taliven::AppState& state, QWidget* parent = nullptr);
    ~ChartPictureWindow() override;
    Ui::ChartPictureWindow* ui() const { return ui_.get(); }

    bool showPicture(const QString& file, const QString& caption);

  private:
    std::unique_ptr<Ui::ChartPictureWindow> ui_;
    taliven::AppState& state_;
};
