#include "batch/batch_report.h"

#include <cmath>

#include "text/unicode.h"

namespace pomeki::batch {

namespace {
// How many of the characters a font lacks the report names.
constexpr std::size_t kCharactersShown = 10;
}  // namespace

bool Report::skippedAny() const {
  if (senderRefused_) return true;
  for (const Note& note : notes_) {
    if (note.kind != NoteKind::SmallestSize) return true;
  }
  return false;
}

std::string Report::text(bool check) const {
  const std::string pages = std::to_string(pages_);
  std::string out = check ? pages + "枚を印刷できます（--check のため印刷していません）\n"
                    : outputFailed_ ? pages + "枚を配置しましたが、出力に失敗しました\n"
                                    : pages + "枚を印刷しました\n";
  if (senderRefused_)
    out += "差出人（2行目）の項目数が多すぎるため、どの宛名も印刷しませんでした\n";
  for (const Note& note : notes_) {
    out += std::to_string(note.number) + ": ";
    switch (note.kind) {
      case NoteKind::TooManyFields:
        out += "項目数が多すぎるため印刷しませんでした";
        break;
      case NoteKind::InvalidBytes:
        out += "読めない文字（ファイルの文字コードにないバイト）があるため印刷しませんでした";
        break;
      case NoteKind::MissingCharacters:
        out += "書体にない文字「" + text::toUtf8(note.characters.substr(0, kCharactersShown)) +
               (note.characters.size() > kCharactersShown ? "…" : "") +
               "」があるため印刷しませんでした";
        break;
      case NoteKind::SmallestSize:
        out += "住所が長いため最も小さい文字で印刷しました（確かめてください）";
        break;
    }
    out += '\n';
  }
  return out;
}

std::string progressLine(std::size_t done, std::size_t total,
                         std::chrono::duration<double> elapsed) {
  constexpr std::size_t kWidth = 30;
  const std::size_t filled = total == 0 ? kWidth : done * kWidth / total;
  std::string line = "\r[";
  line.append(filled, '#');
  line.append(kWidth - filled, '-');
  line += "] " + std::to_string(done) + "/" + std::to_string(total);
  if (done > 0 && done < total) {
    const auto left = static_cast<long long>(
        std::ceil(elapsed.count() / static_cast<double>(done) * static_cast<double>(total - done)));
    const std::string seconds = std::to_string(left % 60);
    line += "  残り " + std::to_string(left / 60) + ":" + (seconds.size() < 2 ? "0" : "") + seconds;
  } else {
    line += "          ";  // wipes the time left of the line before
  }
  return line;
}

}  // namespace pomeki::batch
