/*
 * Shows a heading naming the file and a list with one line per note of the import report, in the
 * report's order, each line made by card::messages::importReportLine. There is only a Close
 * button, wired to reject, so the dialog never ends accepted.
 */
#include "ui/import_report_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "card/messages.h"
#include "paint/qt_text.h"

namespace pomeki::ui {

ImportReportDialog::ImportReportDialog(const QString& fileName,
                                       const addressbook::ImportReport& report, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("importReport"));
  setWindowTitle(QStringLiteral("読み込みの報告"));
  auto* heading =
      new QLabel(QStringLiteral("「%1」を読み込みました。宛名ごとに、次のことを確かめてください。")
                     .arg(fileName),
                 this);
  heading->setWordWrap(true);
  auto* lines = new QListWidget(this);
  lines->setObjectName(QStringLiteral("notes"));
  // Each line is bounded (see messages::bounded), so one height fits all and the list need not
  // measure every line.
  lines->setUniformItemSizes(true);
  for (const addressbook::ImportNote& note : report.notes) {
    lines->addItem(paint::toQString(card::messages::importReportLine(note)));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role, so rejected is the only signal to connect.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(lines);
  layout->addWidget(buttons);
  resize(520, 360);
}

}  // namespace pomeki::ui
