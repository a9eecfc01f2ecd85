/*
 * Converts between UTF-32 strings and QString, both ways, through Qt's UCS-4 conversions.
 */
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace pomeki::paint {

inline QString toQString(std::u32string_view text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u32string fromQString(const QString& text) { return text.toStdU32String(); }

}  // namespace pomeki::paint
