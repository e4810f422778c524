// SPDX-License-Identifier: GPL-3.0-or-later
// The AFOEV measures window: a title and the measure lines in a fixed-pitch text box. Shown
// without being modal; closing it only hides it, so it keeps the last result.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/state.h"

namespace Ui {
class AfoevMeasuresWindow;
}

class AfoevMeasuresWindow : public QDialog {
    Q_OBJECT

  public:
    // Runs applyLanguage (English captions when Langage is "EN").
    explicit AfoevMeasuresWindow(taliven::AppState& state, QWidget* parent = nullptr);
    ~AfoevMeasuresWindow() override;
    Ui::AfoevMeasuresWindow* ui() const { return ui_.get(); }

    // Replaces the title and the text, then shows the window.
    void showMeasures(const std::string& title, const std::vector<std::string>& lines);

    void closeWindow();

  private:
    void applyLanguage();

    std::unique_ptr<Ui::AfoevMeasuresWindow> ui_;
    taliven::AppState& state_;
};
