/*
 * Builds the text a batch job writes to standard error: `reportText` gives the closing report and
 * `progressLine` the running bar. For each decision of the plan, `why` picks the single reason a
 * card got no page, or calls `notes` to gather the warnings of a printed card. `reportText` splits
 * those texts into lines and prefixes each with the addressee's number, after a head line chosen
 * from the check flag and the output's fate.
 */
#include "batch/batch_report.h"

#include <algorithm>
#include <cmath>

#include "session/messages.h"
#include "text/unicode.h"

namespace pomeki::batch {

namespace {

// The notes of a printed card, one to a line, or nothing.
std::string notes(const card::Decision& decision) {
  std::string out;
  // Puts a line break only between notes, so one note gives no break and no notes give an empty
  // string.
  auto add = [&](const std::string& note) { out += (out.empty() ? "" : "\n") + note; };
  if (decision.smallestSize) {
    add("住所が長いため最も小さい文字で印刷しました（確かめてください）");
  }
  if (decision.unusualPostcode) add(text::toUtf8(card::messages::kUnusualPostcode));
  const std::u32string postcode = card::messages::postcodeWarning(decision);
  if (!postcode.empty()) add(text::toUtf8(postcode));
  const std::u32string outside = card::messages::outsidePrintable(decision);
  if (!outside.empty()) add(text::toUtf8(outside) + "（プリンタによっては欠けて印刷されます）");
  return out;
}

// Why the card got no page, or for a printed one its notes.
std::string why(const card::Decision& decision) {
  switch (decision.fate) {
    case card::Fate::Printed:
      return notes(decision);
    case card::Fate::LineRefused:
      return "項目数が多すぎるため印刷しませんでした";
    case card::Fate::SenderRefused:
      // No line for the card itself; `reportText` states the sender refusal once when
      // `plan.senderRefused()` holds.
      return {};  // said once for the whole job
    case card::Fate::Empty:
      return "空の行のため印刷しませんでした";
    case card::Fate::OffPostcard:
      return "はがきの外に出るため印刷しませんでした";
    case card::Fate::PartlyOff:
      return "はがきからはみ出すため印刷しませんでした（--allow-outside で印刷します）";
    case card::Fate::InvalidBytes:
      return "読めない文字（ファイルの文字コードにないバイト）があるため印刷しませんでした";
    case card::Fate::MissingCharacters:
      return "書体にない文字「" + text::toUtf8(card::messages::shownCharacters(decision.missing)) +
             "」があるため印刷しませんでした";
  }
  // Reached only for a fate value outside the enumerators, which then gets no line.
  return {};
}

}  // namespace

std::string reportText(const card::PrintPlan& plan, bool check, Output output) {
  const std::string pages = std::to_string(plan.printed());
  // A check wins over any output fate; Delivered is the last branch.
  std::string out = check ? pages + "枚を印刷できます（--check のため印刷していません）\n"
                    : output == Output::Failed ? pages + "枚を配置しましたが、出力に失敗しました\n"
                    : output == Output::MayStillPrint
                        ? pages + "枚を送りましたが、印刷されたかどうか分かりません\n"
                    : output == Output::Waiting
                        ? pages + "枚を送りましたが、ジョブはまだキューで待っています\n"
                        : pages + "枚を印刷しました\n";
  if (plan.senderRefused()) {
    out += "差出人（2行目）の項目数が多すぎるため、どの宛名も印刷しませんでした\n";
  }
  // Said once: the cards of a list share its sender.
  if (const std::u32string cut = card::messages::senderNamesCut(plan); !cut.empty()) {
    out += text::toUtf8(cut) + "\n";
  }
  for (const card::Decision& decision : plan.decisions) {
    const std::string lines = why(decision);
    // An empty text gives no line; "a\nb" for addressee 3 gives "3: a" and "3: b".
    for (std::size_t start = 0; start < lines.size();) {
      // On the last line `find` returns npos, which `min` turns into the text's length.
      const std::size_t end = std::min(lines.find('\n', start), lines.size());
      out += std::to_string(decision.number) + ": " + lines.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  // The hint about the sheet is added once, whichever of the two fates occurs and however often.
  if (!plan.numbers(card::Fate::OffPostcard).empty() ||
      !plan.numbers(card::Fate::PartlyOff).empty()) {
    out += text::toUtf8(card::messages::offSheet(plan.onPostcard)) + "\n";
  }
  return out;
}

std::string progressLine(std::size_t done, std::size_t total,
                         std::chrono::duration<double> elapsed) {
  constexpr std::size_t kWidth = 30;
  // An empty total shows a full bar; done 5 of total 20 gives 5*30/20 = 7 '#' and 23 '-'.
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
