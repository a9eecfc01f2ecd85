#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

#include "list/addressee.h"

namespace pomeki::ui {

// The entries of the list box, kept once as the loaded texts; Qt strings are made only for the
// rows the list actually shows.
class AddressListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  void replace(std::vector<address::ListEntry> entries);
  const std::vector<address::ListEntry>& entries() const { return entries_; }

 private:
  std::vector<address::ListEntry> entries_;
};

}  // namespace pomeki::ui
