// SPDX-License-Identifier: GPL-3.0-or-later
// The small window shown while the catalogue is read.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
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
    // Sets the bar (0..100) and lets the window repaint, when the bar moves visibly and at most
    // about 30 times a second; the full bar always shows. A value held back shows at the next
    // repaint.
    void setProgress(int value);

  private:
    bool movesVisibly(int from, int to) const;

    std::unique_ptr<Ui::CatalogueProgressWindow> ui_;
    QElapsedTimer sinceRepaint_;
};
