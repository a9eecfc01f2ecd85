#pragma once

#include <QDialog>

#include "addressbook/list_builder.h"

namespace pomeki::ui {

// Lists, contact by contact, what an opened address book had that its cards will not show: for
// an import, what the five-field list cannot hold (a second joint name, a company, an honorific
// other than 様); for any book, a contact without a postal address or a postcode not of seven
// digits. So nothing is dropped without the user seeing it, and a book's report tells nothing
// its cards print.
class ImportReportDialog final : public QDialog {
  Q_OBJECT

 public:
  ImportReportDialog(const QString& fileName, const addressbook::ImportReport& report,
                     QWidget* parent = nullptr);
};

}  // namespace pomeki::ui
