#include "ui/catalogue_progress_window.h"

#include <QCoreApplication>

#include "ui_catalogue_progress_window.h"

CatalogueProgressWindow::CatalogueProgressWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CatalogueProgressWindow>()) {
    ui_->setupUi(this);
}

CatalogueProgressWindow::~CatalogueProgressWindow() = default;

void CatalogueProgressWindow::setProgressText(const QString& text) {
    ui_->Label1->setText(text);
    ui_->Label1->setVisible(true);
}

void CatalogueProgressWindow::setProgress(int value) {
    ui_->ProgressBar1->setValue(value);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
