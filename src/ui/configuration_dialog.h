// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration dialog: paths, addresses and switches, each field writing its setting at
// every change; the catalogue and observatory-codes downloads.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "app/download.h"
#include "app/state.h"
#include "ui/prompts.h"

namespace Ui {
class ConfigurationDialog;
}
namespace taliven {
struct SiteField;
}
class QLineEdit;

class ConfigurationDialog : public QDialog {
    Q_OBJECT

  public:
    // saveConfig: the main window's saveSettings (writes the settings file).
    ConfigurationDialog(taliven::AppState& state, Prompts& prompts, taliven::Downloader& download,
                        std::function<void()> saveConfig, QWidget* parent = nullptr);
    ~ConfigurationDialog() override;
    Ui::ConfigurationDialog* ui() const { return ui_.get(); }

    void showSettings();
    void forceSavedElementsToggled();
    void keepSavedElementsToggled();
    void chooseFrench();
    void chooseEnglish();
    void saveConfiguration();
    void downloadCatalogue();
    // The catalogue read at the next start: the VSX or the GCVS.
    void chooseCatalogue(bool vsx);
    void downloadVsx();
    void downloadObservatoryCodes();

  protected:
    void showEvent(QShowEvent* event) override;

    // A site field left with a new text: stored when it is accepted, otherwise refused with a
    // message and put back.
    void siteFieldEdited(QLineEdit* edit, const taliven::SiteField& f);
    // The site's time zone left with a new text: an IANA name the system knows, or empty for the
    // computer's zone; anything else is refused with a message and put back.
    void timeZoneEdited();

  private:
    void browse(const char* buttonName);
    void applyCaptions();

    std::unique_ptr<Ui::ConfigurationDialog> ui_;
    taliven::AppState& state_;
    Prompts& prompts_;
    taliven::Downloader& download_;
    std::function<void()> saveConfig_;
    // The designed (French) texts of the captions that English replaces, to restore them.
    std::map<QObject*, QString> designed_;
};
