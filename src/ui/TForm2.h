// The small window shown while the catalogue is read.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TForm2;
}

class TForm2 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;
    Ui::TForm2* ui() const { return ui_.get(); }
    void setProgressText(const QString& text);
    // Sets the bar (0..100) and lets the window repaint.
    void setProgress(int value);

  private:
    std::unique_ptr<Ui::TForm2> ui_;
};
