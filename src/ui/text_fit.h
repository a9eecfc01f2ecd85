#pragma once

class QLineEdit;

namespace pomeki::ui {

// Sets a text box's text smaller than its design size when the text would not fit its width
// (down to a floor), so that a long number shows whole in a box of the design's size; the start
// of the text is shown when even the floor is too large.
void fitTextToBox(QLineEdit& box, double designPoints);

}  // namespace pomeki::ui
