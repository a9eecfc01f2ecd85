/*
 * Starts one QThread per followed job and keeps it in followers_ until it finishes. Each worker
 * first asks jobMayPrint for a doubt line, then follows the job with closing_ as its stop flag. It
 * posts news and the complete or failed call to the GUI thread through queued calls on this
 * object. The destructor sets closing_ before waiting, so workers stop following and post nothing
 * more, then deletes each thread.
 */
#include "ui/job_follower.h"

#include <QThread>
#include <algorithm>

#include "print/cups_queue.h"
#include "print/job_follow.h"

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
    // Back on the GUI thread; the follower waits for its workers before it goes.
    auto onGuiThread = [this](std::function<void()> call) {
      // Nothing is posted once closing_ is set, so no call is queued to an object being destroyed.
      if (call && !closing_) QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    };
    auto tell = [this, &onGuiThread](const std::u32string& replaced, const std::u32string& news) {
      if (news.empty()) return;
      onGuiThread([this, replaced, news] {
        if (onNews) onNews(replaced, news);
      });
    };
    const std::u32string doubt = print::jobMayPrint(queue, jobId, true);
    // A confirmed job has no doubt line to replace, so its first news is added instead.
    bool doubtReplaced = !unconfirmed;
    // complete || failed tells the follow whether a callback waits for the job's end.
    const print::JobEnd end = print::followHandedJob(queue, jobId, unconfirmed, complete || failed,
                                                     &closing_, [&](const std::u32string& news) {
                                                       tell(doubt, news);
                                                       doubtReplaced = true;
                                                     });
    // If no news came while following, the final news replaces the doubt line; otherwise it is
    // added.
    tell(doubtReplaced ? std::u32string() : doubt, end.news);
    if (end.kind == print::JobEnd::Kind::Failed) onGuiThread(failed);
    if (end.kind == print::JobEnd::Kind::Completed) onGuiThread(complete);
  });
  followers_.push_back(follower);
  connect(follower, &QThread::finished, this, [this, follower] {
    // finished is delivered on the GUI thread, where the thread leaves the list and is deleted
    // later.
    followers_.erase(std::find(followers_.begin(), followers_.end(), follower));
    follower->deleteLater();
  });
  follower->start();
}

}  // namespace pomeki::ui
