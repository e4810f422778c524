// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart_picture_window.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include "catalogue/files.h"
#include "ui_chart_picture_window.h"

bool showPictureWindow(QDialog* window, QLabel* picture, const QString& file,
                       const QString& caption) {
    // Only a regular file: a FIFO or a device would hold the program.
    if (!taliven::isRegularFile(QFile::encodeName(file).toStdString())) return false;
    // The format is taken from the content, so a JPEG stored under a .png name still shows.
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setFixedSize(image.size());
    window->setWindowTitle(caption);
    window->adjustSize();
    window->show();
    window->raise();
    return true;
}

ChartPictureWindow::ChartPictureWindow(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ChartPictureWindow>()), state_(state) {
    ui_->setupUi(this);
}

ChartPictureWindow::~ChartPictureWindow() = default;

bool ChartPictureWindow::showPicture(const QString& file, const QString& caption) {
    return showPictureWindow(this, ui_->Image1, file, caption);
}
