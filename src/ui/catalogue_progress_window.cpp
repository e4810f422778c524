// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/catalogue_progress_window.h"

#include <QCoreApplication>
#include <QProgressBar>

#include "ui/window_fit.h"
#include "ui_catalogue_progress_window.h"

namespace {
// A repaint costs about as much as reading a few hundred stars; more than 30 a second shows
// nothing more to the eye.
constexpr qint64 kRepaintIntervalMs = 33;
}  // namespace

CatalogueProgressWindow::CatalogueProgressWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CatalogueProgressWindow>()) {
    ui_->setupUi(this);
    fitOnFirstShow(this);
}

CatalogueProgressWindow::~CatalogueProgressWindow() = default;

void CatalogueProgressWindow::setProgressText(const QString& text) {
    ui_->Label1->setText(text);
    ui_->Label1->setVisible(true);
}

// The percent text changes at every step when it shows; otherwise the filled part must grow by a
// pixel at least.
bool CatalogueProgressWindow::movesVisibly(int from, int to) const {
    const QProgressBar* bar = ui_->ProgressBar1;
    if (from == to) return false;
    if (bar->isTextVisible()) return true;
    const qint64 range = qMax(1, bar->maximum() - bar->minimum());
    const qint64 width = bar->width();
    return (from - bar->minimum()) * width / range != (to - bar->minimum()) * width / range;
}

void CatalogueProgressWindow::setProgress(int value) {
    QProgressBar* bar = ui_->ProgressBar1;
    const bool full = value >= bar->maximum();
    if (!movesVisibly(bar->value(), value)) return;
    if (!full && sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintIntervalMs) return;
    bar->setValue(value);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceRepaint_.start();
}
