#pragma once

#include <QFont>

class QLineEdit;
class QString;

namespace pomeki::ui {

// The font at its own size or smaller, in half points down to `smallest`, at which the text
// fits `width` pixels on one line; `smallest` when none does.
QFont fontFittingWidth(QFont font, const QString& text, double width, double smallest = 6);

// Sets a text box's text smaller than its design size when the text would not fit its width
// (down to a floor), so that a long number shows whole in a box of the design's size; the start
// of the text is shown when even the floor is too large.
void fitTextToBox(QLineEdit& box, double designPoints);

}  // namespace pomeki::ui
