// SPDX-License-Identifier: GPL-3.0-or-later
// The window shown while a download runs: the service (its host), the address (elided in the
// middle to the window's width, whole in its tooltip), the target file, the bytes received so
// far, and a Cancel button. It keeps every window repainting during the transfer and, being
// application modal, keeps the user from starting another command meanwhile.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "app/download.h"
#include "app/settings.h"

namespace Ui {
class TransferWindow;
}

class TransferWindow : public QDialog, public taliven::TransferObserver {
    Q_OBJECT

  public:
    // Creates the window as a child of `owner` and installs it on `download` for as long as the
    // window lives; its texts follow the setting Langage of `settings` at each transfer.
    static TransferWindow* install(QWidget* owner, taliven::Downloader& download,
                                   const taliven::Settings& settings);

    TransferWindow(taliven::Downloader& download, const taliven::Settings& settings,
                   QWidget* parent = nullptr);
    ~TransferWindow() override;
    Ui::TransferWindow* ui() const { return ui_.get(); }

    // Short transfers end before the window would only flash: it appears after this delay.
    void setShowDelayMs(int ms) { showDelayMs_ = ms; }

    void started(std::string_view source, std::string_view target) override;
    bool progress(std::int64_t bytes, std::int64_t total) override;
    void finished() override;

  protected:
    void reject() override;  // Escape or the window's close button: cancels like the button
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showElided();  // the address and the file at the labels' present width

    std::unique_ptr<Ui::TransferWindow> ui_;
    QString address_, target_;
    taliven::Downloader& download_;
    const taliven::Settings& settings_;
    QElapsedTimer clock_;
    qint64 lastRepaint_ = 0;
    int showDelayMs_ = 300;
    bool running_ = false;
    bool cancelled_ = false;
};
