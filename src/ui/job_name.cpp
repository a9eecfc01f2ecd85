/*
 * Sets the job's document name from the title, and the program name with the build's
 * POMEKI_VERSION as the creator.
 */
#include "ui/job_name.h"

#include "ui/qt_text.h"

namespace pomeki::ui {

void nameJob(QPrinter& printer, std::u32string_view title) {
  printer.setDocName(toQString(title));
  printer.setCreator(QStringLiteral("Pomeki " POMEKI_VERSION));
}

}  // namespace pomeki::ui
