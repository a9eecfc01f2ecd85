#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "list/list_builder.h"

namespace pomeki::ui {

// A line-by-line report beside the window, so that nothing is dropped without the user seeing it.
// Of an open: contact by contact, what an opened address book had that its cards will not show
// (for an import, what the five-field list cannot hold; for any book, a contact without a
// postal address or a postcode not of seven digits), so a book's report tells nothing its cards
// print. Of a save or an export: what the format written could not hold, entry by entry.
class ReportDialog final : public QDialog {
  Q_OBJECT

 public:
  ReportDialog(const QString& fileName, const addressbook::ImportReport& report,
               QWidget* parent = nullptr);
  ReportDialog(const QString& fileName, const std::vector<std::u32string>& notHeld,
               QWidget* parent = nullptr);

 private:
  ReportDialog(const QString& heading, const QStringList& lines, QWidget* parent);
};

}  // namespace pomeki::ui
