#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <string>

namespace pomeki::print {

// How long a job handed to CUPS is followed, the same in the window and in pomeki-print.
// A job whose document CUPS never confirmed is asked after until CUPS answers, for a scheduler
// slow enough to miss the document's answer may need long to answer at all.
inline constexpr int kUnconfirmedWaitMs = 60000;
// A job nothing waits on is followed for news of a failure for a short while.
inline constexpr int kFollowWaitMs = 20000;
// A job whose sent marks wait on its end, for as long as a printer may take over it.
inline constexpr int kUntilDoneWaitMs = 600000;

// What became of a job handed to CUPS, as far as following it told.
struct JobEnd {
  enum class Kind {
    Completed,      // CUPS reports it printed
    OnItsWay,       // waiting or printing when the following ended
    MayStillPrint,  // CUPS stopped answering: it holds the job, which may print
    Held,           // held, or stopped with its queue: it prints once released or resumed
    Failed,         // cancelled or aborted: it prints no more
    Stopped,        // the following was given up (the window closing, a signal)
  };
  Kind kind = Kind::OnItsWay;
  // What to tell the user, the job named by its queue and id; empty when there is nothing to
  // tell (printed, or on its way).
  std::u32string news;
};

// Follows the job `jobId` handed to `queue` until it ends or the wait is up: `unconfirmed`
// when its document's answer never came; `untilDone` when something waits on its end. `news`
// (when given) is told along the way what CUPS first says of an unconfirmed job. *stop turning
// true gives the following up. Called on any thread; it blocks.
JobEnd followHandedJob(const QString& queue, int jobId, bool unconfirmed, bool untilDone,
                       const std::atomic<bool>* stop,
                       const std::function<void(const std::u32string&)>& news = {});

}  // namespace pomeki::print
