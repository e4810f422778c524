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
class TForm3;
}

class TForm3 : public QDialog {
    Q_OBJECT

  public:
    // Runs FormCreate (English captions when Langage is "EN").
    explicit TForm3(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm3() override;
    Ui::TForm3* ui() const { return ui_.get(); }

    // Replaces the title and the text, then shows the window.
    void showMeasures(const std::string& title, const std::vector<std::string>& lines);

    void ButtonFermerClick();

  private:
    void FormCreate();

    std::unique_ptr<Ui::TForm3> ui_;
    taliven::AppState& state_;
};
