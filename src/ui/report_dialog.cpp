/*
 * Shows a read-only list of notes, either from an import report or from the texts an export could
 * not write. Each public constructor turns its input into a heading and display lines, then
 * delegates to the private constructor. That constructor lays out the heading, the list and a
 * Close button.
 */
#include "ui/report_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "paint/qt_text.h"
#include "session/messages.h"

namespace pomeki::ui {

namespace {

QStringList importLines(const addressbook::ImportReport& report) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(report.notes.size()));
  for (const addressbook::ImportNote& note : report.notes) {
    // Each note becomes one line in the wording the messages module gives it, in the report's own
    // order.
    lines.append(paint::toQString(card::messages::importReportLine(note)));
  }
  return lines;
}

QStringList textLines(const std::vector<std::u32string>& texts) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::u32string& text : texts) lines.append(paint::toQString(text));
  return lines;
}

}  // namespace

ReportDialog::ReportDialog(const QString& fileName, const addressbook::ImportReport& report,
                           QWidget* parent)
    : ReportDialog(
          QStringLiteral("「%1」を読み込みました。宛名ごとに、次のことを確かめてください。")
              .arg(fileName),
          importLines(report), parent) {
  // The object name and title mark this as an import report; the export constructor sets its own
  // pair.
  setObjectName(QStringLiteral("importReport"));
  setWindowTitle(QStringLiteral("読み込みの報告"));
}

ReportDialog::ReportDialog(const QString& fileName, const std::vector<std::u32string>& notHeld,
                           QWidget* parent)
    : ReportDialog(
          QStringLiteral(
              "「%1」に書き出しました。次のものはこの形式に入らないため、書き出していません。")
              .arg(fileName),
          textLines(notHeld), parent) {
  setObjectName(QStringLiteral("exportReport"));
  setWindowTitle(QStringLiteral("書き出しの報告"));
}

ReportDialog::ReportDialog(const QString& heading, const QStringList& lines, QWidget* parent)
    : QDialog(parent) {
  auto* label = new QLabel(heading, this);
  label->setWordWrap(true);
  auto* list = new QListWidget(this);
  list->setObjectName(QStringLiteral("notes"));
  // Each line is bounded (see messages::bounded), so one height fits all and the list need not
  // measure every line.
  list->setUniformItemSizes(true);
  list->addItems(lines);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close emits rejected, so the dialog ends through reject with QDialog's Rejected result.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list);
  layout->addWidget(buttons);
  // Only a starting size; the list scrolls when there are more lines than fit.
  resize(520, 360);
}

}  // namespace pomeki::ui
