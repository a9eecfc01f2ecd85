/*
 * Gives Qt fallback families for the Windows Mincho and Gothic names, in full-width and ASCII
 * spellings, proportional and fixed, so that a font asked for by any of them resolves to an IPA or
 * Noto CJK face.
 */
#include "paint/fonts.h"

#include <QStringList>

namespace pomeki::paint {

void installFontSubstitutions() {
  // Tried in the order given; Noto Sans CJK JP ends the Mincho list as a last resort.
  const QStringList mincho{QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho"),
                           QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Sans CJK JP")};
  const QStringList gothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                           QStringLiteral("Noto Sans CJK JP")};
  for (const QString& name : {QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho"),
                              QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho")}) {
    QFont::insertSubstitutions(name, mincho);
  }
  for (const QString& name : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                              QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic")}) {
    QFont::insertSubstitutions(name, gothic);
  }
}

}  // namespace pomeki::paint
