#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "card/sheet_fit.h"
#include "text/text_file.h"

namespace pomeki::card::messages {

// "「name」を開けませんでした（reason）" for a file that could not be read; limitBytes is the
// reader's limit, named when the file was too large.
std::u32string cannotOpen(const std::string& path, text::FileError error,
                          std::size_t limitBytes = 0);

// The adjustments, as typed in the 右へ and 下へ boxes, that keep a card on the postcard: the
// whole millimetres strictly inside the offsets' range.
std::u32string offSheet(const OffsetRange& range);

// The settings file could not be written.
std::u32string cannotSave(text::FileError error);

// A list of numbers, the first few of them: "3, 7, 12 ほか".
std::u32string numberList(const std::vector<std::size_t>& numbers);

// Joins two messages on two lines, leaving out an empty one.
std::u32string joined(std::u32string_view first, std::u32string_view second);

}  // namespace pomeki::card::messages
