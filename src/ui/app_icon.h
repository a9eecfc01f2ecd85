#pragma once

#include <QIcon>

namespace pomeki::ui {

// The window's icon: a small postcard with red postcode boxes and a vertical address.
QIcon appIcon();

}  // namespace pomeki::ui
