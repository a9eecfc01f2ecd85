/*
 * Decides what became of a job handed to CUPS, by following it once or twice with cups::followJob
 * and mapping the last state onto a JobEnd. An unconfirmed job is first followed until CUPS
 * answers, through silence, for up to kUnconfirmedWaitMs. A failure, a hold or continued silence
 * ends it there; otherwise its first state is passed to `news` before an ordinary follow. A follow
 * after which the stop flag or printingStopped is set yields Stopped with no news, whatever state
 * came back.
 */
#include "print/job_follow.h"

#include "print/cups_client.h"
#include "print/cups_queue.h"
#include "print/live_job.h"

namespace pomeki::print {

namespace {

using Stage = cups::JobState::Stage;

// The end a state CUPS gave means, with what to tell of it.
JobEnd endOf(const QString& queue, int jobId, const cups::JobState& state) {
  JobEnd end;
  // No answer outweighs any stage: the job is treated as one that may still print.
  if (state.reach != cups::Reach::Answered) {
    end.kind = JobEnd::Kind::MayStillPrint;
    end.news = jobMayPrint(queue, jobId, false);
    return end;
  }
  switch (state.stage) {
    case Stage::Completed:
      end.kind = JobEnd::Kind::Completed;
      break;
    case Stage::Held:
    case Stage::Stopped:
      end.kind = JobEnd::Kind::Held;
      end.news = jobWaitingText(queue, jobId, state);
      break;
    case Stage::Canceled:
    case Stage::Aborted:
      end.kind = JobEnd::Kind::Failed;
      end.news = jobStateText(queue, jobId, state);
      break;
    // Pending, Processing and Unknown all end as OnItsWay, with nothing to tell.
    default:
      end.kind = JobEnd::Kind::OnItsWay;
      break;
  }
  return end;
}

}  // namespace

JobEnd followHandedJob(const QString& queue, int jobId, bool unconfirmed, bool untilDone,
                       const std::atomic<bool>* stop,
                       const std::function<void(const std::u32string&)>& news) {
  const std::string name = queue.toStdString();
  // Both the process-wide flag and the caller's are checked; stop may be null.
  auto givenUp = [stop] { return printingStopped() || (stop != nullptr && stop->load()); };
  if (unconfirmed) {
    const cups::JobState first = cups::followJob(name, jobId,
                                                 {.maxWaitMs = kUnconfirmedWaitMs,
                                                  .throughSilence = true,
                                                  .untilAnswered = true,
                                                  .stop = stop});
    if (givenUp()) return {JobEnd::Kind::Stopped, {}};
    const JobEnd end = endOf(queue, jobId, first);
    // MayStillPrint, Held and Failed are returned at once, with no news and no second follow.
    if (end.kind != JobEnd::Kind::OnItsWay && end.kind != JobEnd::Kind::Completed) return end;
    if (news) news(jobStateText(queue, jobId, first));
    if (end.kind == JobEnd::Kind::Completed) return end;
  }
  const cups::JobState last = cups::followJob(
      name, jobId, {.maxWaitMs = untilDone ? kUntilDoneWaitMs : kFollowWaitMs, .stop = stop});
  if (givenUp()) return {JobEnd::Kind::Stopped, {}};
  return endOf(queue, jobId, last);
}

}  // namespace pomeki::print
