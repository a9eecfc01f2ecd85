#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text_file.h"

namespace pomeki::card::messages {

// "「name」を開けませんでした（reason）" for a file that could not be read.
std::u32string cannotOpen(const std::string& path, text::FileError error);

// "「name」を書き込めませんでした（reason）" for an output file that could not be written whole.
std::u32string cannotWrite(const std::string& path, text::FileError error);

// The settings file could not be written.
std::u32string cannotSave(text::FileError error);

// A list of numbers, the first few of them: "3, 7, 12 ほか".
std::u32string numberList(const std::vector<std::size_t>& numbers);

// Joins two messages on two lines, leaving out an empty one.
std::u32string joined(std::u32string_view first, std::u32string_view second);

}  // namespace pomeki::card::messages
