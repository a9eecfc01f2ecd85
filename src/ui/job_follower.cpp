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

void JobFollower::follow(const QString& queue, int jobId) {
  constexpr int kFollowMs = 20000;
  QThread* follower = QThread::create([this, queue, jobId] {
    const print::cups::JobState state =
        print::cups::followJob(queue.toStdString(), jobId, kFollowMs, &closing_);
    const std::u32string problem = print::jobProblem(queue, state);
    if (problem.empty() || closing_) return;
    // Back on the GUI thread; the follower waits for its workers before it goes.
    QMetaObject::invokeMethod(
        this,
        [this, problem] {
          if (onProblem) onProblem(problem);
        },
        Qt::QueuedConnection);
  });
  followers_.push_back(follower);
  connect(follower, &QThread::finished, this, [this, follower] {
    followers_.erase(std::find(followers_.begin(), followers_.end(), follower));
    follower->deleteLater();
  });
  follower->start();
}

}  // namespace pomeki::ui
