/*
 * Applies one edit to an address book and returns the edit that reverses it, so undo is applying
 * the returned edit again. The four builders make the edits `applyEdit` takes; `nextId`,
 * `newAddressee` and `duplicateEntry` make entries that take the next free id.
 */
#include "book/book_edit.h"

#include <algorithm>
#include <utility>

namespace pomeki::address {

namespace {

std::string& cellOf(BookEntry& entry, std::size_t column) {
  // Grows the row to reach the column; the new cells are empty strings.
  if (entry.years.size() <= column) entry.years.resize(column + 1);
  return entry.years[column];
}

}  // namespace

BookEdit applyEdit(AddressBook& book, const BookEdit& edit) {
  BookEdit undo;
  undo.place = edit.place;
  switch (edit.kind) {
    case BookEdit::Kind::SetField: {
      BookEntry& entry = book.entries.at(edit.place);
      // The old text is captured before it is overwritten, so the undo restores it.
      undo = setFieldEdit(edit.place, edit.field, entry[edit.field]);
      entry[edit.field] = edit.text;
      if (edit.field == Field::Id) {
        // Reads the leading digits of the text: "12a3" gives 12, an empty text 0; the stop above
        // 99,999,999,999 keeps the product within a long long.
        long long id = 0;
        for (const char c : edit.text) {
          if (c < '0' || c > '9' || id > 99'999'999'999) break;
          id = id * 10 + (c - '0');
        }
        entry.id = id;
      }
      return undo;
    }
    case BookEdit::Kind::SetMark: {
      BookEntry& entry = book.entries.at(edit.place);
      // Asked before `addYearColumn` creates the column: for a new column the undo drops the
      // column instead of restoring an empty cell.
      const bool added = book.yearColumn(edit.year, edit.mark) < 0;
      const std::size_t column = book.addYearColumn(edit.year, edit.mark);
      std::string& cell = cellOf(entry, column);
      if (added) {
        undo.kind = BookEdit::Kind::DropYear;
      } else {
        undo = setMarkEdit(edit.place, edit.year, edit.mark, cell);
      }
      cell = edit.text;
      return undo;
    }
    case BookEdit::Kind::Insert: {
      const auto at = book.entries.begin() + static_cast<std::ptrdiff_t>(edit.place);
      book.entries.insert(at, edit.entry);
      // Undoing an insert removes the entry at the same place.
      return removeEdit(edit.place);
    }
    case BookEdit::Kind::Remove: {
      const auto at = book.entries.begin() + static_cast<std::ptrdiff_t>(edit.place);
      // The entry is moved into the undo before it is erased; `place` is not checked here.
      undo = insertEdit(edit.place, std::move(*at));
      book.entries.erase(at);
      return undo;
    }
    case BookEdit::Kind::DropYear: {
      // The column added last stands last among the columns and the year columns.
      if (book.yearColumns.empty()) return undo;
      const auto last = static_cast<std::uint32_t>(book.yearColumns.size() - 1);
      std::erase(book.columns, Column{Column::Kind::Year, last});
      book.yearColumns.pop_back();
      for (BookEntry& entry : book.entries) {
        // Rows shorter than the dropped column are left as they are.
        if (entry.years.size() > last) entry.years.resize(last);
      }
      return undo;  // nothing to undo: the next SetMark adds the column again
    }
  }
  return undo;
}

BookEdit setFieldEdit(std::size_t place, Field field, std::string text) {
  BookEdit edit;
  edit.kind = BookEdit::Kind::SetField;
  edit.place = place;
  edit.field = field;
  edit.text = std::move(text);
  return edit;
}

BookEdit setMarkEdit(std::size_t place, int year, Mark mark, std::string text) {
  BookEdit edit;
  edit.kind = BookEdit::Kind::SetMark;
  edit.place = place;
  edit.year = year;
  edit.mark = mark;
  edit.text = std::move(text);
  return edit;
}

BookEdit insertEdit(std::size_t place, BookEntry entry) {
  BookEdit edit;
  edit.kind = BookEdit::Kind::Insert;
  edit.place = place;
  edit.entry = std::move(entry);
  return edit;
}

BookEdit removeEdit(std::size_t place) {
  BookEdit edit;
  edit.kind = BookEdit::Kind::Remove;
  edit.place = place;
  return edit;
}

long long nextId(const AddressBook& book) {
  long long largest = 0;
  // An empty book gives id 1.
  for (const BookEntry& entry : book.entries) largest = std::max(largest, entry.id);
  return largest + 1;
}

BookEntry newAddressee(const AddressBook& book) {
  BookEntry entry;
  entry.id = nextId(book);
  entry[Field::Id] = std::to_string(entry.id);
  // One empty cell per other column of the book.
  entry.others.resize(book.otherColumns.size());
  return entry;
}

BookEntry duplicateEntry(const AddressBook& book, std::size_t place) {
  BookEntry entry = book.entries.at(place);
  entry.id = nextId(book);
  entry[Field::Id] = std::to_string(entry.id);
  // The copy keeps every field but the id and carries no year marks.
  entry.years.clear();
  return entry;
}

}  // namespace pomeki::address
