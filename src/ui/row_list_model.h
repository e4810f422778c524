// SPDX-License-Identifier: GPL-3.0-or-later
// A small read-only model over fixed-pitch text rows built by the core (one or two columns), so
// a list of tens of thousands of rows shows at once.
#pragma once

#include <QAbstractTableModel>
#include <initializer_list>
#include <string>
#include <vector>

#include "catalogue/row_texts.h"

class QAbstractItemView;
class QLabel;

class RowListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit RowListModel(int columns = 1, QObject* parent = nullptr);

    // Replaces every row (one reset of the views); the views read the rows in place.
    void setRows(taliven::RowTexts rows);
    void setRows(const std::vector<std::string>& rows);
    // Two-column form: column 0 and column 1 of each row.
    void setRows(const std::vector<std::string>& first, std::vector<std::string> second);
    std::vector<std::string> rows() const { return rows_.strings(); }
    const std::vector<std::string>& secondColumn() const { return second_; }
    std::string row(int i) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    int columns_;
    taliven::RowTexts rows_;
    std::vector<std::string> second_;
};

// Keeps the fixed-pitch header lines of a list over its columns: they start where the rows' text
// starts (the view's frame and item margin in the current style) and follow the rows when the
// view scrolls sideways.
void alignHeadersOverRows(QAbstractItemView* view, std::initializer_list<QLabel*> headers);

// The row of the first selected item of a list view, -1 without a selection.
int selectedRow(const QAbstractItemView* view);
