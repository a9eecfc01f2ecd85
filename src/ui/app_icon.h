#pragma once

#include <QIcon>

namespace pomeki::ui {

// The window's icon, the one the desktop menus show: a postcard with red postcode boxes and a
// vertical address, rendered from data/io.github.pomeki.Pomeki.svg.
QIcon appIcon();

}  // namespace pomeki::ui
