#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

namespace Ui {
class TForm7;
}

class TForm7 : public QDialog {
    Q_OBJECT

public:
    explicit TForm7(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm7() override;
    Ui::TForm7* ui() const { return ui_.get(); }

private:
    std::unique_ptr<Ui::TForm7> ui_;
    taliven::AppState& state_;
};
