// The about box: the version line, the licence text and the credit line.
#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

namespace Ui {
class TForm8;
}

class TForm8 : public QDialog {
    Q_OBJECT

  public:
    // Runs FormCreate.
    explicit TForm8(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm8() override;
    Ui::TForm8* ui() const { return ui_.get(); }

    void FormCreate();

  private:
    std::unique_ptr<Ui::TForm8> ui_;
    taliven::AppState& state_;
};
