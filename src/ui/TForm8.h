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
    explicit TForm8(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm8() override;
    Ui::TForm8* ui() const { return ui_.get(); }

private:
    std::unique_ptr<Ui::TForm8> ui_;
    taliven::AppState& state_;
};
