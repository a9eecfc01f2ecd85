#include "ui/job_follower.h"

#include <QThread>
#include <algorithm>

#include "print/cups_client.h"
#include "print/cups_queue.h"

namespace pomeki::ui {

JobFollower::~JobFollower() {
  closing_ = true;
  for (QThread* follower : followers_) {
    follower->wait();
    delete follower;
  }
}

void JobFollower::follow(const QString& queue, int jobId, bool unconfirmed,
                         std::function<void()> complete, std::function<void()> failed) {
  QThread* follower = QThread::create([this, queue, jobId, unconfirmed, complete, failed] {
    auto tellFailed = [this, &failed](const print::cups::JobState& state) {
      using Stage = print::cups::JobState::Stage;
      if (failed && !closing_ &&
          (state.stage == Stage::Canceled || state.stage == Stage::Aborted)) {
        QMetaObject::invokeMethod(this, failed, Qt::QueuedConnection);
      }
    };
    // Back on the GUI thread; the follower waits for its workers before it goes.
    auto tell = [this](const std::u32string& replaced, const std::u32string& news) {
      if (news.empty() || closing_) return;
      QMetaObject::invokeMethod(
          this,
          [this, replaced, news] {
            if (onNews) onNews(replaced, news);
          },
          Qt::QueuedConnection);
    };
    const std::string name = queue.toStdString();
    if (unconfirmed) {
      // A scheduler slow enough to miss the document's answer may need long to answer at all.
      constexpr int kAskMs = 60000;
      const print::cups::JobState state = print::cups::followJob(
          name, jobId,
          {.maxWaitMs = kAskMs, .throughSilence = true, .untilAnswered = true, .stop = &closing_});
      tell(print::jobMayPrint(queue, jobId, true), print::jobStateText(queue, jobId, state));
      tellFailed(state);
      if (state.reach != print::cups::Reach::Answered || !print::jobProblem(queue, state).empty())
        return;
    }
    // Ten minutes when something waits for the job's end, as pomeki-print waits for its marks.
    const int followMs = complete || failed ? 600000 : 20000;
    const print::cups::JobState state =
        print::cups::followJob(name, jobId, {.maxWaitMs = followMs, .stop = &closing_});
    tell({}, print::jobProblem(queue, state));
    tellFailed(state);
    if (complete && !closing_ && state.stage == print::cups::JobState::Stage::Completed) {
      QMetaObject::invokeMethod(this, complete, Qt::QueuedConnection);
    }
  });
  followers_.push_back(follower);
  connect(follower, &QThread::finished, this, [this, follower] {
    followers_.erase(std::find(followers_.begin(), followers_.end(), follower));
    follower->deleteLater();
  });
  follower->start();
}

}  // namespace pomeki::ui
