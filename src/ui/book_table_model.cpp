/*
 * Shows the address book's entries as table rows and filters and sorts them for the editor's
 * table. The model reads each row straight from the book's entries by index and turns the fields
 * into display text per column, while apply runs every change through address::applyEdit between
 * the row notifications Qt's views need. BookFilter sits over the model and reaches the same book
 * and card year through it, both to decide which rows pass and to compare rows for the column
 * being sorted. marksText is shared by the Marks column and its sort, so both always agree.
 */
#include "ui/book_table_model.h"

#include <QBrush>
#include <QColor>
#include <tuple>

#include "book/book_selection.h"
#include "session/entry_problems.h"
#include "text/mark_words.h"

namespace pomeki::ui {

namespace {

using address::Field;

// The size is passed explicitly, so the whole std::string is converted, not just up to a first
// zero byte.
QString q(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString joinedNonEmpty(std::initializer_list<const std::string*> parts, QChar between) {
  QString out;
  for (const std::string* part : parts) {
    if (part->empty()) continue;
    if (!out.isEmpty() && !between.isNull()) out += between;
    out += q(*part);
  }
  return out;
}

}  // namespace

BookTableModel::BookTableModel(address::AddressBook& book, int year, QObject* parent)
    : QAbstractTableModel(parent), book_(&book), year_(year) {}

int BookTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(book_->entries.size());
}

int BookTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

// Marks of the card year come in a fixed order (sent, received, mourning, returned), followed by a
// returned mark from the year before, all joined by single spaces. With a sent mark this year and
// a returned card last year, the text is the sent word, a space, then "前年" and the returned word.
QString marksText(const address::AddressBook& book, const address::BookEntry& entry, int year) {
  auto word = [](address::Mark mark) {
    const std::string_view w = text::kMarkWords[static_cast<std::size_t>(mark)];
    return QString::fromUtf8(w.data(), qsizetype(w.size()));
  };
  QStringList marks;
  for (const address::Mark mark : {address::Mark::Sent, address::Mark::Received,
                                   address::Mark::Mourning, address::Mark::Returned}) {
    if (book.hasMark(entry, year, mark)) marks << word(mark);
  }
  if (book.hasMark(entry, year - 1, address::Mark::Returned)) {
    marks << QStringLiteral("前年") + word(address::Mark::Returned);
  }
  return marks.join(QLatin1Char(' '));
}

QVariant BookTableModel::data(const QModelIndex& index, int role) const {
  // A row past the end of the book gives an empty value instead of indexing beyond the entries.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const address::BookEntry& e = entry(index.row());
  // Sender entries are coloured in every column; any role other than display and tooltip gets
  // nothing, and the tooltip repeats the shown text.
  if (role == Qt::ForegroundRole && e.isSender()) return QBrush(QColor(0, 90, 160));
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case Name: {
      // An organisation shows only its company, while a person shows family and given names
      // separated by an ideographic space.
      QString name = e.toOrganisation()
                         ? q(e[Field::Company])
                         : joinedNonEmpty({&e[Field::Family], &e[Field::Given]}, QChar(u'　'));
      if (e.isSender()) name += QStringLiteral("（差出人）");
      return name;
    }
    case Reading:
      return joinedNonEmpty({&e[Field::FamilyReading], &e[Field::GivenReading]}, QChar(u' '));
    case Postcode:
      return q(e[Field::Postcode]);
    // Prefecture, city and street run together without separators; the building is added after an
    // ideographic space only when it has text.
    case Address:
      return joinedNonEmpty({&e[Field::Prefecture], &e[Field::City], &e[Field::Street]}, QChar()) +
             (e[Field::Building].empty() ? QString()
                                         : QStringLiteral("　") + q(e[Field::Building]));
    case Groups:
      return q(e[Field::Groups]);
    case Marks:
      return marksText(*book_, e, year_);
    default:
      return {};
  }
}

QVariant BookTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Name:
      return QStringLiteral("氏名");
    case Reading:
      return QStringLiteral("よみ");
    case Postcode:
      return QStringLiteral("郵便番号");
    case Address:
      return QStringLiteral("住所");
    case Groups:
      return QStringLiteral("グループ");
    case Marks:
      return QStringLiteral("%1年の印").arg(year_);
    default:
      return {};
  }
}

// The edit's place is used as the row. Insert and remove are wrapped in begin/end calls so that
// views and the proxy can remap their rows. Whatever applyEdit returns is passed back as the
// undoing edit.
address::BookEdit BookTableModel::apply(const address::BookEdit& edit) {
  using Kind = address::BookEdit::Kind;
  const int row = static_cast<int>(edit.place);
  switch (edit.kind) {
    case Kind::Insert: {
      beginInsertRows({}, row, row);
      address::BookEdit undo = address::applyEdit(*book_, edit);
      endInsertRows();
      return undo;
    }
    case Kind::Remove: {
      beginRemoveRows({}, row, row);
      address::BookEdit undo = address::applyEdit(*book_, edit);
      endRemoveRows();
      return undo;
    }
    // Dropping a year can change the marks of any entry, so the whole Marks column is reported as
    // changed.
    case Kind::DropYear: {
      address::BookEdit undo = address::applyEdit(*book_, edit);
      // With no rows, index(-1, Marks) would be invalid, so nothing is emitted.
      if (rowCount() > 0) emit dataChanged(index(0, Marks), index(rowCount() - 1, Marks));
      return undo;
    }
    case Kind::SetField:
    case Kind::SetMark:
      break;
  }
  // Field and mark edits touch a single entry, so only that row, across every column, is reported.
  address::BookEdit undo = address::applyEdit(*book_, edit);
  emit dataChanged(index(row, 0), index(row, kColumns - 1));
  return undo;
}

// The model holds no copy of the book, so an empty reset is enough: the views simply re-read every
// row from the book as it is now.
void BookTableModel::bookReplaced() {
  beginResetModel();
  endResetModel();
}

BookFilter::BookFilter(QObject* parent) : QSortFilterProxyModel(parent) {
  // Rows are refiltered and re-sorted whenever the model reports changed data after apply.
  setDynamicSortFilter(true);
}

const BookTableModel* BookFilter::book() const {
  return static_cast<const BookTableModel*>(sourceModel());
}

void BookFilter::setSearch(const QString& text) {
  // The text is trimmed first, so adding or removing surrounding spaces leaves the search
  // unchanged and causes no refilter.
  std::string search = text.trimmed().toStdString();
  if (search == search_) return;
  search_ = std::move(search);
  invalidateRowsFilter();
}

void BookFilter::setGroup(const QString& group) {
  group_ = group.toStdString();
  invalidateRowsFilter();
}

void BookFilter::setYearsList(bool on) {
  yearsList_ = on;
  invalidateRowsFilter();
}

void BookFilter::setMarkFilter(MarkFilter filter, address::Mark mark) {
  markFilter_ = filter;
  mark_ = mark;
  invalidateRowsFilter();
}

void BookFilter::setProblemsOnly(bool on) {
  problemsOnly_ = on;
  invalidateRowsFilter();
}

// A row must pass every active filter, and each filter can reject it. The search is a plain byte
// substring match on the UTF-8 text, so it matches exactly as typed.
bool BookFilter::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const {
  const BookTableModel& model = *book();
  const address::BookEntry& e = model.entry(sourceRow);
  const address::AddressBook& b = model.book();
  if (!search_.empty()) {
    static constexpr Field kSearched[] = {Field::Family,       Field::Given,   Field::FamilyReading,
                                          Field::GivenReading, Field::Company, Field::Department,
                                          Field::Prefecture,   Field::City,    Field::Street,
                                          Field::Building,     Field::Memo};
    bool found = false;
    for (const Field f : kSearched) {
      if (e[f].find(search_) != std::string::npos) {
        found = true;
        break;
      }
    }
    // Joint names are checked only when no main field matched, and the loop stops at the first
    // slot that holds the text.
    for (std::size_t j = 0; j < address::kJointNames && !found; ++j) {
      found = e[address::jointFamily(j)].find(search_) != std::string::npos ||
              e[address::jointGiven(j)].find(search_) != std::string::npos;
    }
    if (!found) return false;
  }
  if (!group_.empty() && !e.inGroup(group_)) return false;
  if (yearsList_ && !address::onYearsList(b, e, model.year())) return false;
  // Marked keeps only entries that have the mark in the model's year; Unmarked keeps only those
  // that lack it.
  if (markFilter_ != MarkFilter::Any &&
      b.hasMark(e, model.year(), mark_) != (markFilter_ == MarkFilter::Marked)) {
    return false;
  }
  if (problemsOnly_ && card::entryProblems(b, e).empty()) return false;
  return true;
}

// Rows are compared by the column being sorted; Name and any other column fall back to family,
// given name, then company.
bool BookFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const BookTableModel& model = *book();
  const address::BookEntry& l = model.entry(left.row());
  const address::BookEntry& r = model.entry(right.row());
  // Compared as UTF-8 bytes, which is the order of the characters: かな by the syllabary.
  auto byName = [](const address::BookEntry& e) {
    return std::tie(e[Field::Family], e[Field::Given], e[Field::Company]);
  };
  switch (left.column()) {
    case BookTableModel::Reading: {
      // Entries without a reading go after those with one, by their names.
      const bool lNone = l[Field::FamilyReading].empty() && l[Field::GivenReading].empty();
      const bool rNone = r[Field::FamilyReading].empty() && r[Field::GivenReading].empty();
      // When exactly one side has no reading, the side that has one sorts first.
      if (lNone != rNone) return rNone;
      // Equal readings are ordered by name, so entries sharing a reading still keep a fixed order.
      return std::tie(l[Field::FamilyReading], l[Field::GivenReading]) <
                 std::tie(r[Field::FamilyReading], r[Field::GivenReading]) ||
             (std::tie(l[Field::FamilyReading], l[Field::GivenReading]) ==
                  std::tie(r[Field::FamilyReading], r[Field::GivenReading]) &&
              byName(l) < byName(r));
    }
    case BookTableModel::Postcode:
      return l[Field::Postcode] < r[Field::Postcode];
    case BookTableModel::Address:
      return std::tie(l[Field::Prefecture], l[Field::City], l[Field::Street], l[Field::Building]) <
             std::tie(r[Field::Prefecture], r[Field::City], r[Field::Street], r[Field::Building]);
    case BookTableModel::Groups:
      return l[Field::Groups] < r[Field::Groups];
    case BookTableModel::Marks:
      // Entries with no marks give an empty text, so they sort before all marked entries in
      // ascending order.
      return marksText(model.book(), l, model.year()) < marksText(model.book(), r, model.year());
    default:
      return byName(l) < byName(r);
  }
}

}  // namespace pomeki::ui
