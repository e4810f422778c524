// The zoom window: the chart of the Variable sheet at its natural size.
#pragma once

#include <QDialog>
#include <memory>

#include "app/state.h"

namespace Ui {
class TForm6;
}

class TForm6 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm6(taliven::AppState& state, QWidget* parent = nullptr);
    ~TForm6() override;
    Ui::TForm6* ui() const { return ui_.get(); }

    // As TForm5::showPicture.
    bool showPicture(const QString& file, const QString& caption);

  private:
    std::unique_ptr<Ui::TForm6> ui_;
    taliven::AppState& state_;
};
