#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <string>

#include "book/book_edit.h"
#include "book/book_entry.h"

namespace pomeki::ui {

// The entries of an address book as a table, one row an entry in the book's order: the view of
// the core's entries, holding no copy of them. Every change goes through apply, which tells the
// views.
class BookTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Name, Reading, Postcode, Address, Groups, Marks, kColumns };

  // `year` is the card year whose marks the table shows.
  BookTableModel(address::AddressBook& book, int year, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const address::AddressBook& book() const { return *book_; }
  const address::BookEntry& entry(int row) const {
    return book_->entries[static_cast<std::size_t>(row)];
  }
  int year() const { return year_; }

  // Makes the change to the book and gives its undoing.
  address::BookEdit apply(const address::BookEdit& edit);
  // After the book was changed elsewhere (sent marks after a print).
  void bookReplaced();

 private:
  address::AddressBook* book_;
  int year_;
};

// Which marks of the card year an entry has, as the table shows them: "送 受 喪中 戻" and
// "前年戻" for a card of the year before that came back.
QString marksText(const address::AddressBook& book, const address::BookEntry& entry, int year);

// The table's search, filters and sort over the model: every filter set must let a row through.
class BookFilter final : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  enum class MarkFilter { Any, Marked, Unmarked };

  explicit BookFilter(QObject* parent = nullptr);

  // Names, readings, company, address and memo holding the text (as typed, any part).
  void setSearch(const QString& text);
  void setGroup(const QString& group);  // empty: any
  void setYearsList(bool on);           // only this year's list (address::onYearsList)
  void setMarkFilter(MarkFilter filter, address::Mark mark);
  void setProblemsOnly(bool on);  // only entries with a problem (card::entryProblems)

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  const BookTableModel* book() const;

  std::string search_;  // UTF-8
  std::string group_;
  bool yearsList_ = false;
  MarkFilter markFilter_ = MarkFilter::Any;
  address::Mark mark_ = address::Mark::Sent;
  bool problemsOnly_ = false;
};

}  // namespace pomeki::ui
