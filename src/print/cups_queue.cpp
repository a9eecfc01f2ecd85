#include "print/cups_queue.h"

#include "paint/qt_text.h"

namespace pomeki::print {

namespace {

std::u32string quoted(const QString& name) { return U"「" + paint::fromQString(name) + U"」"; }

std::u32string said(const std::string& message) {
  return message.empty() ? std::u32string() : U"（" + paint::fromQString(QString::fromStdString(message)) + U"）";
}

}  // namespace

std::u32string cupsUnreachable(cups::Reach reach) {
  return reach == cups::Reach::NoAnswer
             ? U"CUPSが応答しません。しばらくしてからもう一度印刷してください"
             : U"CUPSに接続できません。CUPSを起動するか「プリンタの設定」でPDFを選んでください";
}

std::u32string cupsQueueProblem(const QString& name) {
  const cups::QueueState state = cups::queueState(name.toStdString(), false);
  if (state.reach != cups::Reach::Answered) return cupsUnreachable(state.reach);
  if (!state.exists) return quoted(name) + U"が見つかりません。「プリンタの設定」で選び直してください";
  if (!state.accepting) {
    return quoted(name) + U"は印刷を受け付けていません。プリンタを確かめてください";
  }
  if (state.stopped) return quoted(name) + U"は停止しています。プリンタを再開してください";
  return {};
}

std::u32string jobProblem(const QString& queue, const cups::JobState& state) {
  using Stage = cups::JobState::Stage;
  if (state.reach != cups::Reach::Answered) return cupsUnreachable(state.reach);
  switch (state.stage) {
    case Stage::Held:
      return quoted(queue) + U"で印刷が保留されています" + said(state.message);
    case Stage::Stopped:
      return quoted(queue) + U"で印刷が止まっています" + said(state.message);
    case Stage::Canceled:
      return quoted(queue) + U"で印刷が取り消されました" + said(state.message);
    case Stage::Aborted:
      return quoted(queue) + U"で印刷が中止されました" + said(state.message);
    default:
      return {};
  }
}

}  // namespace pomeki::print
