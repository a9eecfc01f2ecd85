/*
 * Serves the loaded list entries to Qt views and converts an entry's text to a QString only when a
 * view asks for that row.
 */
#include "ui/address_list_model.h"

#include "paint/qt_text.h"

namespace pomeki::ui {

int AddressListModel::rowCount(const QModelIndex& parent) const {
  // A list has rows only at the top level; any valid parent has none.
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant AddressListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 ||
      static_cast<std::size_t>(index.row()) >= entries_.size()) {
    return {};
  }
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    // The text is converted on each call and is not cached.
    return paint::toQString(entries_[static_cast<std::size_t>(index.row())].text);
  }
  return {};
}

void AddressListModel::replace(std::vector<address::ListEntry> entries) {
  // A reset makes attached views drop all rows and indexes before the entries change.
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
}

}  // namespace pomeki::ui
