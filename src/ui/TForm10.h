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
class TForm10;
}

class TForm10 : public QDialog {
    Q_OBJECT

  public:
    // saveConfig: the main window's SauverConfig (writes the settings file).
    TForm10(taliven::AppState& state, Prompts& prompts, taliven::Downloader& download,
            std::function<void()> saveConfig, QWidget* parent = nullptr);
    ~TForm10() override;
    Ui::TForm10* ui() const { return ui_.get(); }

    void FormShow();
    void CheckBoxForceGEOSClick();
    void CheckBoxKeepGEOSDataClick();
    void RadioButtonLangue1Click();
    void RadioButtonLangue2Click();
    void Button1Click();
    void Button2Click();
    void ButtonMAJCodeUAIClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void browse(const char* buttonName);
    void applyCaptions();

    std::unique_ptr<Ui::TForm10> ui_;
    taliven::AppState& state_;
    Prompts& prompts_;
    taliven::Downloader& download_;
    std::function<void()> saveConfig_;
    // The designed (French) texts of the captions that English replaces, to restore them.
    std::map<QObject*, QString> designed_;
};
