/*
 * Declares a dialog that owns its generated form but only borrows the application state, which
 * must outlive it.
 */
#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

namespace Ui {
class TForm5;
}

class TForm5 : public QDialog {
    Q_OBJECT

public:
    explicit TForm5(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm5() override;
    Ui::TForm5* ui() const { return ui_.get(); }

private:
    std::unique_ptr<Ui::TForm5> ui_;
    taliven::AppState& state_;
};
