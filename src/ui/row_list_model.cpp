// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/row_list_model.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>

#include "ui/file_text.h"

// Holds text rows for Qt's list views and converts a row to a QString only when a view asks data()
// for it, which keeps long lists cheap to load. The setRows forms swap the whole content inside
// one model reset. The free functions read a view's selection and keep header labels in step with
// its sideways scrolling.
RowListModel::RowListModel(int columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns) {}

void RowListModel::setRows(taliven::RowTexts rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // Otherwise the second column of an earlier two-column call would show beside the new rows.
    second_.clear();
    endResetModel();
}

void RowListModel::setRows(const std::vector<std::string>& rows) {
    setRows(taliven::RowTexts(rows));
}

void RowListModel::setRows(const std::vector<std::string>& first, std::vector<std::string> second) {
    beginResetModel();
    rows_ = taliven::RowTexts(first);
    second_ = std::move(second);
    // Both columns get the same length: with three first texts and one second, rows 1 and 2 have
    // an empty second text; surplus ones are dropped.
    second_.resize(rows_.size());
    endResetModel();
}

std::string RowListModel::row(int i) const {
    // The -1 that selectedRow gives for no selection ends here as an empty text.
    if (i < 0 || i >= static_cast<int>(rows_.size())) return {};
    return std::string(rows_[static_cast<std::size_t>(i)]);
}

int RowListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RowListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const auto r = static_cast<std::size_t>(index.row());
    if (r >= rows_.size()) return {};
    if (index.column() == 0) return fileText(rows_[r]);
    if (index.column() == 1 && r < second_.size()) return fileText(second_[r]);
    return {};
}

int selectedRow(const QAbstractItemView* view) {
    const QItemSelectionModel* sel = view->selectionModel();
    // A view has no selection model until it is given a model.
    if (!sel) return -1;
    const QModelIndexList rows = sel->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void alignHeadersOverRows(QAbstractItemView* view, std::initializer_list<QLabel*> headers) {
    const int textStart = view->frameWidth() +
                          view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) +
                          1;
    const std::vector<QLabel*> labels(headers);
    for (QLabel* l : labels) {
        // The margin alone must set the offset, without the label's automatic indent.
        l->setIndent(0);
        l->setContentsMargins(textStart, 0, 0, 0);
    }
    // With a text start of 4, scrolling to 30 gives a margin of -26, which moves the header left
    // with the rows. The labels are held as plain pointers and must live as long as the view can
    // scroll.
    QObject::connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, view,
                     [labels, textStart](int x) {
                         for (QLabel* l : labels) l->setContentsMargins(textStart - x, 0, 0, 0);
                     });
}
