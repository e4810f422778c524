// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/standards_window.h"

#include <QHeaderView>
#include <QTableWidget>

#include "ui/window_fit.h"
#include "ui_standards_window.h"

namespace {

// Widths of the grid's columns in pixels: star, alpha, delta, label, then the eight bands.
constexpr int kColumnWidths[12] = {70, 80, 80, 50, 60, 60, 60, 60, 60, 60, 60, 60};
// Entry c names the column whose width is kColumnWidths[c], so both tables must change together;
// entries 4 to 11 follow the order of StandardStar's bands.
constexpr const char* kHeaders[12] = {
    "Star", "Alpha (H:M:S]", "Delta (D:M:S]", "Label", "U", "B", "V", "Rc", "Ic", "J", "H", "K"};
constexpr int kRowHeight = 18;

}  // namespace

StandardsWindow::StandardsWindow(taliven::AppState& state, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::StandardsWindow>()), state_(state) {
    ui_->setupUi(this);
    fitOnFirstShow(this);
    // The language is read once, here; for any other value the title from the form stays.
    if (state_.settings.Langage == "EN")
        ui_->Label1->setText(QStringLiteral("Photometric Standard Stars"));
    prepareGrid();
}

// Defined here, where the Ui class is complete, as the unique_ptr needs in order to delete it.
StandardsWindow::~StandardsWindow() = default;

// Runs again at each showStandards, which also undoes column widths the user has dragged. A new
// header item replaces and frees the previous one.
void StandardsWindow::prepareGrid() {
    QTableWidget* g = ui_->StringGridEtalon;
    g->setColumnCount(12);
    QHeaderView* h = g->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < 12; ++c) {
        g->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kHeaders[c])));
        g->setColumnWidth(c, kColumnWidths[c]);
    }
    QHeaderView* v = g->verticalHeader();
    // A style's own minimum may exceed kRowHeight, so it is lowered before the height is set.
    v->setMinimumSectionSize(1);
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultSectionSize(kRowHeight);
}

void StandardsWindow::showStandards(const std::vector<taliven::StandardStar>& stars) {
    show();
    raise();
    QTableWidget* g = ui_->StringGridEtalon;
    // Holds back repainting while the cells are filled; it must be switched on again at the end.
    g->setUpdatesEnabled(false);
    g->clearContents();
    prepareGrid();
    // The rows must exist before setItem, which then takes ownership of the cells. An empty list
    // leaves just the headers.
    g->setRowCount(static_cast<int>(stars.size()));
    auto cell = [](const std::string& s) { return new QTableWidgetItem(QString::fromUtf8(s)); };
    for (int r = 0; r < static_cast<int>(stars.size()); ++r) {
        const taliven::StandardStar& s = stars[static_cast<std::size_t>(r)];
        g->setItem(r, 0, cell(s.auid));
        g->setItem(r, 1, cell(s.ra));
        g->setItem(r, 2, cell(s.dec));
        g->setItem(r, 3, cell(s.label));
        // Bands follow the four text columns: b = 0 lands in column 4 (U), b = 7 in column 11 (K).
        for (int b = 0; b < 8; ++b)
            g->setItem(r, 4 + b, cell(s.bands[static_cast<std::size_t>(b)]));
    }
    g->setUpdatesEnabled(true);
}
