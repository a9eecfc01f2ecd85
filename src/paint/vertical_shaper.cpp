#include "paint/vertical_shaper.h"

#include <hb.h>
#include <unicode/uchar.h>

#include <QByteArray>
#include <array>

namespace pomeki::paint {

namespace {

// The stroke the numeral conversion writes for a hyphen. It stands upright in a column as it
// is; its vertical form would turn it into a horizontal bar, like the numeral one.
constexpr char32_t kColumnDash = U'｜';

// Hands HarfBuzz the tables of the font that Qt resolved, so that both read the same file.
hb_blob_t* fontTable(hb_face_t* /*face*/, hb_tag_t tag, void* userData) {
  if (tag == 0) return nullptr;  // the whole file: not needed, the tables are read one by one
  const std::array<char, 5> name{static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                                 static_cast<char>(tag >> 8), static_cast<char>(tag), '\0'};
  auto* table = new QByteArray(static_cast<const QRawFont*>(userData)->fontTable(name.data()));
  if (table->isEmpty()) {
    delete table;
    return nullptr;
  }
  return hb_blob_create(table->constData(), static_cast<unsigned int>(table->size()),
                        HB_MEMORY_MODE_READONLY, table,
                        [](void* data) { delete static_cast<QByteArray*>(data); });
}

}  // namespace

bool turnsInColumn(char32_t character) {
  if (character < 0x80 || character == kColumnDash) return false;
  const auto orientation = static_cast<UVerticalOrientation>(
      u_getIntPropertyValue(static_cast<UChar32>(character), UCHAR_VERTICAL_ORIENTATION));
  return orientation == U_VO_ROTATED || orientation == U_VO_TRANSFORMED_ROTATED;
}

VerticalShaper::VerticalShaper(const QRawFont& font) {
  hb_face_t* face = hb_face_create_for_tables(
      fontTable, new QRawFont(font), [](void* data) { delete static_cast<QRawFont*>(data); });
  font_ = hb_font_create(face);
  hb_face_destroy(face);  // the font keeps it
  buffer_ = hb_buffer_create();
}

VerticalShaper::~VerticalShaper() {
  hb_buffer_destroy(buffer_);
  hb_font_destroy(font_);
}

quint32 VerticalShaper::glyph(char32_t character, quint32 horizontal) {
  if (character == kColumnDash) return horizontal;
  auto found = glyphs_.find(character);
  if (found == glyphs_.end()) found = glyphs_.emplace(character, shape(character)).first;
  return found->second != 0 ? found->second : horizontal;
}

quint32 VerticalShaper::shape(char32_t character) {
  static const std::array<hb_feature_t, 2> features{
      hb_feature_t{HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      hb_feature_t{HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}};
  const auto codePoint = static_cast<uint32_t>(character);
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf32(buffer_, &codePoint, 1, 0, 1);
  hb_buffer_set_direction(buffer_, HB_DIRECTION_TTB);
  hb_buffer_set_language(buffer_, hb_language_from_string("ja", -1));
  hb_buffer_guess_segment_properties(buffer_);
  hb_shape(font_, buffer_, features.data(), static_cast<unsigned int>(features.size()));
  unsigned int count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer_, &count);
  return count == 1 ? glyphs[0].codepoint : 0;
}

}  // namespace pomeki::paint
