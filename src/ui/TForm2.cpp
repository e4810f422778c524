/*
 * Displays loading progress; setProgress processes pending events so the window repaints during
 * long work, while user input waits in the queue.
 */
#include "ui/TForm2.h"

#include <QCoreApplication>

#include "ui_TForm2.h"

TForm2::TForm2(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TForm2>()) {
    ui_->setupUi(this);
}

TForm2::~TForm2() = default;

void TForm2::setProgressText(const QString& text) {
    ui_->Label1->setText(text);
    ui_->Label1->setVisible(true);
}

void TForm2::setProgress(int value) {
    ui_->ProgressBar1->setValue(value);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
