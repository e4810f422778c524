// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/transfer_window.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "app/language.h"
#include "catalogue/textutil.h"
#include "ui/window_fit.h"
#include "ui_transfer_window.h"

using namespace taliven;

TransferWindow* TransferWindow::install(QWidget* owner, Downloader& download,
                                        const Settings& settings) {
    return new TransferWindow(download, settings, owner);
}

TransferWindow::TransferWindow(Downloader& download, const Settings& settings, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TransferWindow>()),
      download_(download),
      settings_(settings) {
    ui_->setupUi(this);
    fitOnFirstShow(this);
    setWindowModality(Qt::ApplicationModal);
    connect(ui_->ButtonAnnuler, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    download_.setObserver(this);
}

TransferWindow::~TransferWindow() {
    download_.setObserver(nullptr);
}

void TransferWindow::started(std::string_view source, std::string_view target) {
    const bool fr = isFrench(settings_.Langage);
    setWindowTitle(QString::fromUtf8(fr ? "Téléchargement" : "Download"));
    ui_->ButtonAnnuler->setText(QString::fromUtf8(fr ? "Annuler" : "Cancel"));
    ui_->LabelAddressCaption->setText(QString::fromUtf8(fr ? "Adresse : " : "Address : "));
    ui_->LabelTargetCaption->setText(QString::fromUtf8(fr ? "Fichier : " : "File : "));
    address_ = QString::fromUtf8(std::string(source));
    target_ = QString::fromUtf8(std::string(target));
    // The service is the server asked, with the protocol: "app.aavso.org (HTTPS)".
    const QUrl url(address_);
    ui_->LabelService->setText(url.host().isEmpty()
                                   ? address_
                                   : url.host() + QStringLiteral(" (") + url.scheme().toUpper() +
                                         QStringLiteral(")"));
    ui_->LabelAddress->setToolTip(address_);
    ui_->LabelTarget->setToolTip(target_);
    showElided();
    ui_->LabelBytes->setText(QString());
    // The limit of this kind of transfer, so that a slow one's end comes as no surprise.
    ui_->LabelTimeLimit->setText(
        QString::fromUtf8(timeLimitText(download_.limits().totalSeconds, fr)));
    ui_->ProgressBar1->setRange(0, 0);
    cancelled_ = false;
    running_ = true;
    lastRepaint_ = 0;
    clock_.start();
}

bool TransferWindow::progress(std::int64_t bytes, std::int64_t total) {
    if (!running_) return true;
    const qint64 elapsed = clock_.elapsed();
    // libcurl calls back many times a second; the labels need a few updates a second at most,
    // but events are processed at every call so that the windows repaint and Cancel is seen.
    if (elapsed - lastRepaint_ >= 100 || lastRepaint_ == 0) {
        lastRepaint_ = elapsed;
        const bool fr = isFrench(settings_.Langage);
        std::string text = intText(bytes);
        if (total > 0) text += " / " + intText(total);
        text += fr ? " octets reçus" : " bytes received";
        ui_->LabelBytes->setText(QString::fromUtf8(text));
        if (total > 0 && total <= std::int64_t{1} << 40) {
            // Scaled to kilobytes so that the bar's int range holds any file size.
            ui_->ProgressBar1->setRange(0, static_cast<int>(total / 1024 + 1));
            ui_->ProgressBar1->setValue(static_cast<int>(bytes / 1024));
        }
        if (!isVisible() && elapsed >= showDelayMs_) show();
    }
    // Until the window shows, user input waits: it would start other commands in the middle of
    // this one. Once shown, the window is modal and only its Cancel button takes input.
    QCoreApplication::processEvents(
        isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 20);
    return !cancelled_;
}

void TransferWindow::finished() {
    running_ = false;
    hide();
}

void TransferWindow::showElided() {
    const auto elide = [](QLabel* label, const QString& text) {
        label->setText(
            label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->contentsRect().width()));
    };
    elide(ui_->LabelAddress, address_);
    elide(ui_->LabelTarget, target_);
}

void TransferWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The labels take their new width when the layout runs, which the resize has just done.
    layout()->activate();
    showElided();
}

void TransferWindow::reject() {
    if (running_)
        cancelled_ = true;
    else
        QDialog::reject();
}
