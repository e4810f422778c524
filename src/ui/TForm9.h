#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

namespace Ui {
class TForm9;
}

class TForm9 : public QDialog {
    Q_OBJECT

public:
    explicit TForm9(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm9() override;
    Ui::TForm9* ui() const { return ui_.get(); }

private:
    std::unique_ptr<Ui::TForm9> ui_;
    taliven::AppState& state_;
};
