// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the VSX sheet: one row a listed star, made when the view asks for it (the list may
// hold millions of stars), then the count line.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/compact_store.h"
#include "catalogue/variable.h"

class VsxListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    VsxListModel(const taliven::CompactStore& store, const std::vector<std::uint32_t>& list,
                 QObject* parent = nullptr);
    // The list changed: the views read it again.
    void listChanged();
    void setFrench(bool french) { french_ = french; }
    // The star's record as the program holds it (its elements updated or adopted), for the
    // rows' elements; none given: the store's.
    using Record = std::function<taliven::variable(std::uint32_t star)>;
    void setRecord(Record record) { record_ = std::move(record); }
    std::string row(int i) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const taliven::CompactStore& store_;
    const std::vector<std::uint32_t>& list_;
    bool french_ = true;
    Record record_;
};
