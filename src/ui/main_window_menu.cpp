// SPDX-License-Identifier: GPL-3.0-or-later
// Main menu: the configuration dialog, the about box and the update check.
#include <QAction>

#include "app/update.h"
#include "ui/about_box.h"
#include "ui/configuration_dialog.h"
#include "ui/main_window.h"
#include "ui_main_window.h"

using namespace taliven;

// Connects three menu actions to the configuration dialog, the about box and the update check,
// each run through guard.
void MainWindow::setupConfig() {
    connect(ui_->Configurer1, &QAction::triggered, this,
            [this] { guard([this] { openConfiguration(); }); });
    connect(ui_->Apropos1, &QAction::triggered, this, [this] { guard([this] { showAbout(); }); });
    connect(ui_->Misejour1, &QAction::triggered, this,
            [this] { guard([this] { checkForUpdate(); }); });
}

// Neither window is modal: the main window stays usable beside them.
void MainWindow::openConfiguration() {
    // Without a function to supply the window, the command does nothing. raise and activateWindow
    // matter when the dialog is already open behind another window, where show alone would leave
    // it.
    if (!windows_.configurationDialog) return;
    windows_.configurationDialog()->show();
    windows_.configurationDialog()->raise();
    windows_.configurationDialog()->activateWindow();
}

void MainWindow::showAbout() {
    if (!windows_.aboutBox) return;
    windows_.aboutBox()->show();
    windows_.aboutBox()->raise();
    windows_.aboutBox()->activateWindow();
}

void MainWindow::checkForUpdate() {
    taliven::TransferOutcome o;
    // A returned message is shown to the user; no message means the check failed, and o, filled by
    // the call, tells reportFailure how.
    if (auto message =
            taliven::checkForUpdate(download_, state_.settings.URLVersion, state_.messages, &o))
        prompts_.inform(QString::fromUtf8(*message));
    else
        reportFailure(taliven::Service::Version, o, true);
}
