// The small window shown while the catalogue is read.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class CatalogueProgressWindow;
}

class CatalogueProgressWindow : public QDialog {
    Q_OBJECT

  public:
    explicit CatalogueProgressWindow(QWidget* parent = nullptr);
    ~CatalogueProgressWindow() override;
    Ui::CatalogueProgressWindow* ui() const { return ui_.get(); }
    void setProgressText(const QString& text);
    // Sets the bar (0..100) and lets the window repaint.
    void setProgress(int value);

  private:
    std::unique_ptr<Ui::CatalogueProgressWindow> ui_;
};
