#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

namespace Ui {
class TForm3;
}

class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm3() override;
    Ui::TForm3* ui() const { return ui_.get(); }

private:
    std::unique_ptr<Ui::TForm3> ui_;
    taliven::AppState& state_;
};
