// Main menu: the configuration dialog, the about box and the update check.
#include <QAction>

#include "app/update.h"
#include "ui/TForm1.h"
#include "ui/TForm10.h"
#include "ui/TForm8.h"
#include "ui_TForm1.h"

using namespace taliven;

void TForm1::setupConfig() {
    connect(ui_->Configurer1, &QAction::triggered, this,
            [this] { guard([this] { Configurer1Click(); }); });
    connect(ui_->Apropos1, &QAction::triggered, this,
            [this] { guard([this] { Apropos1Click(); }); });
    connect(ui_->Misejour1, &QAction::triggered, this,
            [this] { guard([this] { Misejour1Click(); }); });
}

// Neither window is modal: the main window stays usable beside them.
void TForm1::Configurer1Click() {
    if (!windows_.form10) return;
    windows_.form10->show();
    windows_.form10->raise();
    windows_.form10->activateWindow();
}

void TForm1::Apropos1Click() {
    if (!windows_.form8) return;
    windows_.form8->show();
    windows_.form8->raise();
    windows_.form8->activateWindow();
}

void TForm1::Misejour1Click() {
    if (auto message = checkForUpdate(download_, state_.settings.URLVersion, state_.messages))
        prompts_.inform(QString::fromUtf8(*message));
}
