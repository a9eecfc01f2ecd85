/*
 * Builds the Japanese messages the program shows about CUPS: whether it could be reached, what a
 * job's state means, how to release or cancel a waiting job, and what keeps a queue from printing.
 * Every message about a job names it through jobName, the quoted queue followed by the id.
 * jobStateText hands an unanswered state to jobMayPrint, and jobWaitingText adds commands to what
 * jobStateText says. defaultQueue and cupsQueueProblem ask CUPS themselves and reduce the answer
 * to an empty problem or exactly one message.
 */
#include "print/cups_queue.h"

#include "paint/qt_text.h"
#include "session/messages.h"

namespace pomeki::print {

namespace {

std::u32string quoted(const QString& name) { return U"「" + paint::fromQString(name) + U"」"; }

// An empty CUPS message adds nothing, so a state without a reason never shows an empty pair of
// brackets.
std::u32string said(const std::string& message) {
  return message.empty() ? std::u32string()
                         : U"（" + paint::fromQString(QString::fromStdString(message)) + U"）";
}

std::u32string jobName(const QString& queue, int jobId) {
  return quoted(queue) + U"のジョブ " + paint::fromQString(QString::number(jobId));
}

}  // namespace

std::u32string cupsUnreachable(cups::Reach reach) {
  // Only NoAnswer asks the user to retry later; every other unreached case suggests starting CUPS
  // or choosing PDF instead.
  return reach == cups::Reach::NoAnswer
             ? U"CUPSが応答しません。しばらくしてからもう一度印刷してください"
             : U"CUPSに接続できません。CUPSを起動するか「プリンタの設定」でPDFを選んでください";
}

std::u32string jobMayPrint(const QString& queue, int jobId, bool following) {
  return U"CUPSの応答がありません。" + jobName(queue, jobId) +
         (following ? U" は印刷される場合があります（状態を確かめています）"
                    : U" は印刷される場合があります。プリンタとジョブの状態を確かめてください");
}

std::u32string jobStateText(const QString& queue, int jobId, const cups::JobState& state) {
  using Stage = cups::JobState::Stage;
  // With no answer the stage means nothing, so the job is told as possibly printing, in the
  // wording that asks the user to check for themselves.
  if (state.reach != cups::Reach::Answered) return jobMayPrint(queue, jobId, false);
  const std::u32string job = jobName(queue, jobId);
  switch (state.stage) {
    case Stage::Pending:
      return job + std::u32string(card::messages::kJobWaiting);
    case Stage::Processing:
      return job + std::u32string(card::messages::kJobPrinting);
    case Stage::Completed:
      return job + std::u32string(card::messages::kJobDone);
    case Stage::Held:
      return job + U" は保留されています" + said(state.message);
    case Stage::Stopped:
      return job + U" は止まっています" + said(state.message);
    case Stage::Canceled:
      return job + U" は取り消されました" + said(state.message);
    case Stage::Aborted:
      return job + U" は中止されました" + said(state.message);
    // Unknown leaves the switch and gets the generic line below, as does any stage not listed.
    case Stage::Unknown:
      break;
  }
  return job + U" の状態をCUPSが答えません";
}

std::u32string jobWaitingText(const QString& queue, int jobId, const cups::JobState& state) {
  const std::u32string id = paint::fromQString(QString::number(jobId));
  const std::u32string cancel = U"取り消すには「cancel " + id + U"」を実行してください";
  // Held gets the lp resume command; any other stage, such as Stopped from job_follow, gets the
  // advice to resume the printer. Both end with the cancel command for the same id.
  if (state.stage == cups::JobState::Stage::Held) {
    return jobStateText(queue, jobId, state) + U"。印刷するには「lp -i " + id + U" -H resume」、" +
           cancel;
  }
  return jobStateText(queue, jobId, state) + U"。プリンタを再開すると印刷されます。" + cancel;
}

DefaultQueue defaultQueue() {
  const cups::Queues queues = cups::listQueues();
  DefaultQueue out;
  out.reach = queues.reach;
  out.anyQueue = !queues.names.empty();
  // The name is copied before reach is checked and cleared below when CUPS did not answer, so an
  // unreached CUPS never leaves a stale default.
  out.name = QString::fromStdString(queues.defaultName);
  if (queues.reach != cups::Reach::Answered) {
    out.name.clear();
    out.problem = cupsUnreachable(queues.reach);
  } else if (queues.names.empty()) {
    out.problem = U"プリンタがありません。「プリンタの設定」で選んでください";
  } else if (out.name.isEmpty()) {
    out.problem = U"既定のプリンタがありません。「プリンタの設定」でプリンタを選んでください";
  }
  return out;
}

std::u32string cupsQueueProblem(const QString& name) {
  const cups::QueueState state = cups::queueState(name.toStdString(), false);
  if (state.reach != cups::Reach::Answered) return cupsUnreachable(state.reach);
  if (!state.exists)
    return quoted(name) + U"が見つかりません。「プリンタの設定」で選び直してください";
  // The first failing check gives the one message; an empty result means the queue can print now.
  if (!state.accepting) {
    return quoted(name) + U"は印刷を受け付けていません。プリンタを確かめてください";
  }
  if (state.stopped) return quoted(name) + U"は停止しています。プリンタを再開してください";
  return {};
}

}  // namespace pomeki::print
