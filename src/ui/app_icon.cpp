/*
 * Builds the window icon from two embedded PNG sizes.
 */
#include "ui/app_icon.h"

namespace pomeki::ui {

QIcon appIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/48.png"));
  icon.addFile(QStringLiteral(":/icons/256.png"));
  return icon;
}

}  // namespace pomeki::ui
