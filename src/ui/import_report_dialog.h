#pragma once

#include <QDialog>

#include "addressbook/list_builder.h"

namespace pomeki::ui {

// Lists, contact by contact, what an imported address book had that the five-field list
// cannot hold (a second joint name, a company, an honorific other than 様, a contact without a
// postal address), so that nothing is dropped without the user seeing it.
class ImportReportDialog final : public QDialog {
  Q_OBJECT

 public:
  ImportReportDialog(const QString& fileName, const addressbook::ImportReport& report,
                     QWidget* parent = nullptr);
};

}  // namespace pomeki::ui
