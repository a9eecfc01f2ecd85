#pragma once

#include <QFont>

namespace pomeki::paint {

// Maps the Japanese Windows typefaces the program names ("ＭＳ 明朝", "ＭＳ Ｐゴシック") to the
// IPA fonts, or to Noto CJK where those are missing. Called once at start-up.
void installFontSubstitutions();

}  // namespace pomeki::paint
