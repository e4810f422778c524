// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom window: the chart of the Variable sheet at its natural size.
#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

namespace Ui {
class ZoomWindow;
}

class ZoomWindow : public QDialog {
    Q_OBJECT

  public:
    explicit ZoomWindow(taliven::AppState& state, QWidget* parent = nullptr);
    ~ZoomWindow() override;
    Ui::ZoomWindow* ui() const { return ui_.get(); }

    // As ChartPictureWindow::showPicture.
    bool showPicture(const QString& file, const QString& caption);

  private:
    std::unique_ptr<Ui::ZoomWindow> ui_;
    taliven::AppState& state_;
};
