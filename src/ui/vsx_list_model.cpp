// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/vsx_list_model.h"

#include "selection/listrows.h"
#include "selection/vsx_list.h"
#include "ui/file_text.h"

// Makes star rows on demand from a store and a list of star numbers, with one more row for the
// count. Both are held by reference, so they must outlive the model, and listChanged() must follow
// a change of the list for the views to see it.
VsxListModel::VsxListModel(const taliven::CompactStore& store,
                           const std::vector<std::uint32_t>& list, QObject* parent)
    : QAbstractListModel(parent), store_(store), list_(list) {}

void VsxListModel::listChanged() {
    beginResetModel();
    endResetModel();
}

std::string VsxListModel::row(int i) const {
    if (i < 0) return {};
    const auto r = static_cast<std::size_t>(i);
    if (r < list_.size()) {
        if (!record_) return taliven::vsxRow(store_, list_[r], french_);
        const taliven::variable v = record_(list_[r]);
        return taliven::vsxRow(store_, list_[r], french_, &v);
    }
    // With 3 stars, rows 0 to 2 are stars, row 3 is the count and row 4 is empty.
    if (r == list_.size()) return taliven::countLine(static_cast<int>(list_.size()));
    return {};
}

int VsxListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, hence 0 under a valid parent; an empty list still has its count line.
    return parent.isValid() ? 0 : static_cast<int>(list_.size()) + 1;
}

QVariant VsxListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return fileText(row(index.row()));
}
