#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

namespace Ui {
class TForm10;
}

class TForm10 : public QDialog {
    Q_OBJECT

public:
    explicit TForm10(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm10() override;
    Ui::TForm10* ui() const { return ui_.get(); }

private:
    std::unique_ptr<Ui::TForm10> ui_;
    taliven::AppState& state_;
};
