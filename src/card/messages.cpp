/*
 * Builds the Japanese label texts for file and settings failures and for lists of addressee
 * numbers. Each file message names only the part of the path after its last '/', with a reason
 * taken from the FileError.
 */
#include "card/messages.h"

#include "text/unicode.h"

namespace pomeki::card::messages {

namespace {

std::u32string_view reason(text::FileError error) {
  switch (error) {
    case text::FileError::NotFound:
      return U"見つかりません";
    case text::FileError::IsFolder:
      return U"フォルダです";
    case text::FileError::NoPermission:
      return U"権限がありません";
    case text::FileError::NoSpace:
      return U"ディスクがいっぱいです";
    // Any error the cases above do not name gets the general "cannot read or write" reason.
    default:
      return U"読み書きできません";
  }
}

std::u32string fileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return text::fromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::u32string cannotOpen(const std::string& path, text::FileError error) {
  std::u32string out = U"「";
  out += fileName(path);
  out += U"」を開けませんでした（";
  out += reason(error);
  out += U"）";
  return out;
}

std::u32string cannotWrite(const std::string& path, text::FileError error) {
  std::u32string out = U"「";
  out += fileName(path);
  out += U"」を書き込めませんでした（";
  out += reason(error);
  out += U"）";
  return out;
}

std::u32string cannotSave(text::FileError error) {
  std::u32string out = U"設定を保存できませんでした（";
  out += reason(error);
  out += U"）";
  return out;
}

std::u32string numberList(const std::vector<std::size_t>& numbers) {
  // At most five numbers are shown and more add ほか, so 1 to 7 give "1, 2, 3, 4, 5 ほか".
  constexpr std::size_t kShown = 5;
  std::u32string out;
  for (std::size_t i = 0; i < numbers.size() && i < kShown; ++i) {
    if (i > 0) out += U", ";
    out += text::fromUtf8(std::to_string(numbers[i]));
  }
  if (numbers.size() > kShown) out += U" ほか";
  return out;
}

// An empty side is dropped so that no blank line appears; two empty messages give an empty one.
std::u32string joined(std::u32string_view first, std::u32string_view second) {
  if (first.empty()) return std::u32string(second);
  if (second.empty()) return std::u32string(first);
  return std::u32string(first) + U"\n" + std::u32string(second);
}

}  // namespace pomeki::card::messages
