// The observation-request dialog: picks stars from the AFOEV and AAVSO bulletins of a campaign
// into the current list. Created once at start-up and reused; its controls keep their values.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "app/state.h"
#include "selection/filter.h"

namespace Ui {
class TForm7;
}
class TForm1;

// What the dialog needs from the main window.
struct RequestHooks {
    std::function<taliven::FilterCriteria()> filterCriteria;  // the Filters sheet's criteria
    std::function<void()> listChanged;                        // redraw the GCVS list
};
// The hooks onto the main window (TForm1_archives.cpp).
RequestHooks requestHooksOf(TForm1& main);

class TForm7 : public QDialog {
    Q_OBJECT

  public:
    // Runs FormCreate.
    explicit TForm7(taliven::AppState& state, RequestHooks hooks = {}, QWidget* parent = nullptr);
    ~TForm7() override;
    Ui::TForm7* ui() const { return ui_.get(); }

    void FormShow();
    void LabeledEdit1Change();
    void Button1Click();
    void Button2Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();

    std::unique_ptr<Ui::TForm7> ui_;
    taliven::AppState& state_;
    RequestHooks hooks_;
};
